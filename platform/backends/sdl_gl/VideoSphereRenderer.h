// VideoSphereRenderer: draws a 360 video as the sphere around the viewer, seen from inside.
//
// The sphere shows its material's main texture ("_MainTex" of the material of the Renderer on
// the video player's object): the scene puts the player's target texture there, and a still
// picture put there instead (the home menu's) is shown in its place. A material without that
// property shows the player's target texture.
//
// The picture is equirectangular: its centre (u = 0.5) lies straight ahead along the sphere's
// +z axis, u grows towards +x (to the viewer's right), the top row is straight up. The sphere
// is a fine grid of triangles (SphereMesh) whose vertices carry their place in the picture,
// so each pixel costs one texture fetch. A picture the video backend keeps on the graphics card (Texture::gpu) is
// sampled where it is; pixels in memory are uploaded only when the video has moved on or the
// texture changed.
//
//     if (sphere.Update(player)) sphere.Draw(view, tint, rotation);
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
    // Which picture a draw shows: equal keys, equal pictures.
    struct PictureKey {
        const void* source = nullptr;
        std::uint64_t version = 0;
        GLuint texture = 0;
        bool operator==(const PictureKey&) const = default;
    };

    // Null with the reason when the shaders do not build.
    static std::unique_ptr<VideoSphereRenderer> Create(std::string& error);
    ~VideoSphereRenderer();
    VideoSphereRenderer(const VideoSphereRenderer&) = delete;
    VideoSphereRenderer& operator=(const VideoSphereRenderer&) = delete;

    // Takes the sphere's current picture; false while it has none (a released or missing
    // texture shows nothing rather than an old picture).
    bool Update(const Media::VideoPlayer& player);
    PictureKey picture() const { return picture_; }
    // Draws the picture taken by the last Update, tinted by `tint` (the dimmer's colour), with
    // the sphere turned by `sphereRotation`.
    void Draw(const ViewProjection& view, Color tint, const Quaternion& sphereRotation);

    // How many pictures have been uploaded from memory so far.
    std::uint64_t uploads() const { return uploads_; }

private:
    struct UploadKey {
        const Media::Texture* texture = nullptr;
        const void* pixels = nullptr;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
        double time = -1;
        bool operator==(const UploadKey&) const = default;
    };

    VideoSphereRenderer() = default;
    static const Media::Texture* PictureOf(const Media::VideoPlayer& player);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlTexture> texture_;
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
    // Filtering and the horizontal wrap for whichever texture is sampled, ours or the backend's.
    GLuint sampler_ = 0;
    UploadKey uploaded_;
    bool hasUpload_ = false;
    PictureKey picture_;
    std::uint64_t uploads_ = 0;
};

}  // namespace Lumo::SdlGl
