// GlProgram: a linked vertex and fragment shader pair, owned, with its uniform locations
// looked up by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/backends/sdl_gl/Gl.h"

namespace Lumo::SdlGl {

class GlProgram {
public:
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Null with the compiler's or linker's log in `error` when the sources do not build.
    static std::unique_ptr<GlProgram> Build(const char* vertexSource, const char* fragmentSource,
                                            std::string& error);

    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);

private:
    GlProgram() = default;
    GLuint id_ = 0;
    std::map<std::string, GLint> uniforms_;
};

// A texture object, owned; sized and filled by Upload.
class GlTexture {
public:
    GlTexture();
    ~GlTexture();
    // Stands for a texture another part of the program owns (a video picture libmpv draws
    // into): binding it binds that texture; it is never uploaded to nor deleted.
    static std::unique_ptr<GlTexture> Borrow(GLuint id, int width, int height, std::uint64_t serial);
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    // Tightly packed rows from the top; `channels` 4 (RGBA) or 1 (coverage, read as red).
    void Upload(int width, int height, int channels, const void* pixels);
    void Bind(GLenum unit) const;
    // Wraps around horizontally (for the video sphere's seam) instead of clamping.
    void SetRepeatX(bool repeat);

    int width() const { return width_; }
    int height() const { return height_; }
    // Changes with every upload and differs between textures, so two equal serials mean the
    // same pixels (a renderer compares frames with it).
    std::uint64_t serial() const { return serial_; }

private:
    struct Borrowed {};
    explicit GlTexture(Borrowed) : owned_(false) {}

    GLuint id_ = 0;
    bool owned_ = true;
    int width_ = 0, height_ = 0, channels_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace Lumo::SdlGl
