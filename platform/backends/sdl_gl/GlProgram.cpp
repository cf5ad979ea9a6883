/*
 * Wraps OpenGL shader programs and 2D textures in objects that release their GL names. A program
 * is compiled and linked in one step, with the driver's log handed back on failure, and remembers
 * each uniform location it looks up. A texture either makes its own name and is filled by uploads,
 * or stands for a name made elsewhere; the owned_ flag decides whether the destructor deletes it.
 * Everything here, destruction included, needs the GL context current on the calling thread.
 */
#include "platform/backends/sdl_gl/GlProgram.h"

#include <vector>

namespace Lumo::SdlGl {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero and is 0 when there is no log, so one byte is
    // the least that still holds an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, which is never a shader's name, and leaves no shader behind.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_)
        glDeleteProgram(id_);
}

std::unique_ptr<GlProgram> GlProgram::Build(const char* vertexSource, const char* fragmentSource,
                                            std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex)
        return nullptr;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return nullptr;
    }
    std::unique_ptr<GlProgram> program(new GlProgram());
    program->id_ = glCreateProgram();
    glAttachShader(program->id_, vertex);
    glAttachShader(program->id_, fragment);
    glLinkProgram(program->id_);
    // GL keeps an attached shader until its program is deleted, so flagging both here ties their
    // lifetime to the program, whether or not the link worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program->id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program->id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program->id_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("shader link: ") + text.data();
        // id_ is already set, so dropping `program` here deletes the failed GL program too.
        return nullptr;
    }
    return program;
}

GLint GlProgram::Uniform(const char* name) {
    auto found = uniforms_.find(name);
    if (found != uniforms_.end())
        return found->second;
    const GLint location = glGetUniformLocation(id_, name);
    // A name that is no active uniform gives -1, which is remembered as well; glUniform calls
    // ignore that location.
    uniforms_.emplace(name, location);
    return location;
}

GlTexture::GlTexture() {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // GL's default minifying filter expects mipmaps; with just level 0 uploaded, the texture would
    // be incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::~GlTexture() {
    if (owned_)
        glDeleteTextures(1, &id_);
}

std::unique_ptr<GlTexture> GlTexture::Borrow(GLuint id, int width, int height, std::uint64_t serial) {
    std::unique_ptr<GlTexture> texture(new GlTexture(Borrowed{}));
    texture->id_ = id;
    texture->width_ = width;
    texture->height_ = height;
    texture->channels_ = 4;
    texture->serial_ = serial;
    return texture;
}

namespace {
std::uint64_t NextTextureSerial() {
    // Textures are made and filled on the thread of the context only.
    static std::uint64_t serial = 0;
    // Counts before returning, so the first serial is 1 and this counter does not hand out 0.
    return ++serial;
}
}  // namespace

void GlTexture::Upload(int width, int height, int channels, const void* pixels) {
    serial_ = NextTextureSerial();
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows come without padding: at GL's default alignment of 4, a one-channel row 5 pixels wide
    // would be read as 8 bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    // Storage is allocated anew when the size or channel count changes; otherwise the pixels are
    // replaced in place.
    if (width != width_ || height != height_ || channels != channels_) {
        glTexImage2D(GL_TEXTURE_2D, 0, channels == 1 ? GL_R8 : GL_RGBA8, width, height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
        width_ = width;
        height_ = height;
        channels_ = channels;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    }
}

void GlTexture::Bind(GLenum unit) const {
    // The unit is chosen first because binding acts on the active one, and it stays active
    // afterwards.
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

void GlTexture::SetRepeatX(bool repeat) {
    glBindTexture(GL_TEXTURE_2D, id_);
    // Just the horizontal wrap changes; the vertical one stays clamped as the constructor set it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

}  // namespace Lumo::SdlGl
