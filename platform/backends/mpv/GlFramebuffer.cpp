/*
 * Creates and owns one texture with a framebuffer around it, using OpenGL functions fetched at run
 * time. Create fills the whole function table or returns null, so the methods call through it
 * without checking. Resize rebuilds both objects when the size changes and restores the caller's
 * bindings; Release deletes them and swaps in a new picture object. Because of that swap, a caller
 * has to fetch the picture again after a rebuild or a release; the old pointer stays valid but
 * empty.
 */
#include "platform/backends/mpv/GlFramebuffer.h"

#include <GL/glcorearb.h>

namespace Lumo::Mpv {

struct GlFramebuffer::Functions {
    PFNGLGENTEXTURESPROC genTextures = nullptr;
    PFNGLDELETETEXTURESPROC deleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC bindTexture = nullptr;
    PFNGLTEXIMAGE2DPROC texImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC texParameteri = nullptr;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGETINTEGERVPROC getIntegerv = nullptr;
};

namespace {

// Reports whether the name was found, so that Create can chain the lookups with && and stop at the
// first one missing.
template <class Function>
bool Look(Function& slot, GlProcLookup lookup, void* context, const char* name) {
    slot = reinterpret_cast<Function>(lookup(context, name));
    return slot != nullptr;
}

}  // namespace

std::unique_ptr<GlFramebuffer> GlFramebuffer::Create(GlProcLookup lookup, void* context) {
    if (!lookup)
        return nullptr;
    auto gl = std::make_unique<Functions>();
    const bool complete = Look(gl->genTextures, lookup, context, "glGenTextures") &&
                          Look(gl->deleteTextures, lookup, context, "glDeleteTextures") &&
                          Look(gl->bindTexture, lookup, context, "glBindTexture") &&
                          Look(gl->texImage2D, lookup, context, "glTexImage2D") &&
                          Look(gl->texParameteri, lookup, context, "glTexParameteri") &&
                          Look(gl->genFramebuffers, lookup, context, "glGenFramebuffers") &&
                          Look(gl->deleteFramebuffers, lookup, context, "glDeleteFramebuffers") &&
                          Look(gl->bindFramebuffer, lookup, context, "glBindFramebuffer") &&
                          Look(gl->framebufferTexture2D, lookup, context, "glFramebufferTexture2D") &&
                          Look(gl->checkFramebufferStatus, lookup, context, "glCheckFramebufferStatus") &&
                          Look(gl->getIntegerv, lookup, context, "glGetIntegerv");
    if (!complete)
        return nullptr;
    return std::unique_ptr<GlFramebuffer>(new GlFramebuffer(std::move(gl)));
}

GlFramebuffer::GlFramebuffer(std::unique_ptr<Functions> gl) : gl_(std::move(gl)) {}

// Defined here because the function table is a complete type only in this file, and the unique_ptr
// needs that to delete it.
GlFramebuffer::~GlFramebuffer() {
    Release();
}

bool GlFramebuffer::Resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // The size is stored only after a successful build, so a match means the framebuffer was found
    // complete.
    if (framebuffer_ && picture_->width == width && picture_->height == height)
        return true;
    // Must come before the bindings are read: deleting a bound texture or framebuffer resets that
    // binding to 0, whereas a name saved earlier would be bound again after its deletion.
    Release();
    // The caller's bindings are put back: the window's renderer binds what it draws with
    // once per draw, but nothing should depend on that.
    GLint previousTexture = 0, previousFramebuffer = 0;
    gl_->getIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    gl_->getIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);

    GLuint texture = 0, framebuffer = 0;
    gl_->genTextures(1, &texture);
    gl_->bindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates storage without uploading pixels, so the contents are undefined
    // until something is drawn.
    gl_->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Without mipmaps the default filter would leave the texture incomplete.
    gl_->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->genFramebuffers(1, &framebuffer);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The check applies to the framebuffer bound at the moment, so it has to run before the
    // caller's one is put back.
    const bool complete = gl_->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    gl_->bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    // Both names are stored before the result is looked at, so that on failure Release finds them
    // and deletes them.
    framebuffer_ = framebuffer;
    picture_->glTexture = texture;
    if (!complete) {
        Release();
        return false;
    }
    picture_->width = width;
    picture_->height = height;
    return true;
}

void GlFramebuffer::Release() {
    // Names of 0 are skipped, so repeated calls, or a call before the first Resize, delete
    // nothing. The picture object is replaced even then.
    if (framebuffer_) {
        gl_->deleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    if (picture_->glTexture) {
        const GLuint texture = picture_->glTexture;
        gl_->deleteTextures(1, &texture);
    }
    // A new picture object: holders of the old one see it emptied, and a texture made later
    // is never taken for the one they held.
    picture_->glTexture = 0;
    picture_->width = picture_->height = 0;
    picture_ = std::make_shared<Media::GpuPicture>();
}

}  // namespace Lumo::Mpv
