// GlFramebuffer: the OpenGL texture and framebuffer that libmpv's OpenGL renderer draws the
// video into, for the window's renderer to sample.
//
// The backend links no OpenGL library of its own: the few functions it needs are looked up
// through the same function the window gives libmpv, in the window's context. Every call
// needs that context current on the calling thread (the main thread).
#pragma once

#include <memory>

#include "platform/media/Texture.h"

namespace Lumo::Mpv {

using GlProcLookup = void* (*)(void* context, const char* name);

class GlFramebuffer {
public:
    // Null when the context lacks a function this needs.
    static std::unique_ptr<GlFramebuffer> Create(GlProcLookup lookup, void* context);
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Makes the texture that size (keeping it when it already is); false when the driver
    // refuses the framebuffer. The picture is empty until something is drawn into it.
    bool Resize(int width, int height);
    // Deletes the texture and the framebuffer; the shared picture then names no texture.
    void Release();

    unsigned framebuffer() const { return framebuffer_; }
    // What holders of the picture see; `frames` moves on with every NewFrame.
    std::shared_ptr<const Media::GpuPicture> picture() const { return picture_; }
    void NewFrame() { ++picture_->frames; }

private:
    struct Functions;
    explicit GlFramebuffer(std::unique_ptr<Functions> gl);

    std::unique_ptr<Functions> gl_;
    unsigned framebuffer_ = 0;
    std::shared_ptr<Media::GpuPicture> picture_ = std::make_shared<Media::GpuPicture>();
};

}  // namespace Lumo::Mpv
