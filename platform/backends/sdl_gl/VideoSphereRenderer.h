// VideoSphereRenderer: draws a 360 video as the sphere around the viewer, seen from inside.
//
// The picture is equirectangular: its centre (u = 0.5) lies straight ahead along the sphere's
// +z axis, u grows towards +x (to the viewer's right), the top row is straight up. Each pixel
// of the screen looks up the picture along its own view ray, so the sphere has no facets and
// no visible seam. The picture is uploaded from the player's target texture only when the
// video has moved on or the texture changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/sdl_gl/GlProgram.h"
#include "platform/backends/sdl_gl/ViewProjection.h"
#include "platform/core/Math.h"

namespace Lumo::Media {
class VideoPlayer;
struct Texture;
}  // namespace Lumo::Media

namespace Lumo::SdlGl {

class VideoSphereRenderer {
public:
    // Null with the reason when the shaders do not build.
    static std::unique_ptr<VideoSphereRenderer> Create(std::string& error);
    ~VideoSphereRenderer();

    // Draws the player's current picture tinted by `tint` (the dimmer's colour), with the
    // sphere turned by `sphereRotation`. Answers whether a picture was drawn (false while the
    // player has none yet).
    bool Draw(const ViewProjection& view, const Media::VideoPlayer& player, Color tint,
              const Quaternion& sphereRotation);

    // How many pictures have been uploaded so far.
    std::uint64_t uploads() const { return uploads_; }

private:
    struct Key {
        const Media::Texture* texture = nullptr;
        const void* pixels = nullptr;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
        double time = -1;
        bool operator==(const Key&) const = default;
    };

    VideoSphereRenderer() = default;

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlTexture> texture_;
    GLuint vao_ = 0;
    Key uploaded_;
    bool hasPicture_ = false;
    std::uint64_t uploads_ = 0;
};

}  // namespace Lumo::SdlGl
