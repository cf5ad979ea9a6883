#include "platform/backends/sdl_gl/VideoSphereRenderer.h"

#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Ray.h"

namespace Lumo::SdlGl {

namespace {

// One triangle that covers the screen; the fragment stage does the rest.
constexpr const char* kVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec4 uSphereInverse;
uniform sampler2D uPicture;
uniform vec4 uTint;
const float PI = 3.14159265358979;
vec3 Rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 d = normalize(Rotate(uSphereInverse, uForward + vNdc.x * uRight + vNdc.y * uUp));
    vec2 uv = vec2(0.5 + atan(d.x, d.z) / (2.0 * PI), 0.5 - asin(clamp(d.y, -1.0, 1.0)) / PI);
    // Without mipmaps no derivatives are needed, so the jump of atan behind the viewer
    // leaves no seam; the horizontal repeat filters across it.
    oColor = vec4(texture(uPicture, uv).rgb * uTint.rgb, 1.0);
}
)";

}  // namespace

std::unique_ptr<VideoSphereRenderer> VideoSphereRenderer::Create(std::string& error) {
    std::unique_ptr<VideoSphereRenderer> renderer(new VideoSphereRenderer());
    renderer->program_ = GlProgram::Build(kVertex, kFragment, error);
    if (!renderer->program_)
        return nullptr;
    renderer->texture_ = std::make_unique<GlTexture>();
    glGenVertexArrays(1, &renderer->vao_);
    glGenSamplers(1, &renderer->sampler_);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return renderer;
}

VideoSphereRenderer::~VideoSphereRenderer() {
    if (sampler_)
        glDeleteSamplers(1, &sampler_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

bool VideoSphereRenderer::Update(const Media::VideoPlayer& player) {
    picture_ = {};
    const Media::Texture* picture = player.targetTexture.get();
    if (!picture)
        return false;
    if (const Media::GpuPicture* gpu = picture->gpu.get(); gpu && gpu->glTexture != 0) {
        picture_ = {gpu, gpu->frames, gpu->glTexture};
        return true;
    }
    const bool ready = picture->width > 0 && picture->height > 0 &&
                       picture->rgba.size() >=
                           static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4;
    if (!ready) {
        hasUpload_ = false;
        return false;
    }
    const UploadKey key{picture,         picture->rgba.data(), picture->width,
                        picture->height, player.frame(),       player.time()};
    if (!hasUpload_ || !(key == uploaded_)) {
        texture_->Upload(picture->width, picture->height, 4, picture->rgba.data());
        uploaded_ = key;
        hasUpload_ = true;
        ++uploads_;
    }
    picture_ = {texture_.get(), texture_->serial(), 0};
    return true;
}

void VideoSphereRenderer::Draw(const ViewProjection& view, Color tint, const Quaternion& sphereRotation) {
    if (!picture_.source)
        return;
    Vector3 right, up, forward;
    view.RayBasis(right, up, forward);
    const Quaternion inverse = UI::Inverse(sphereRotation);
    program_->Use();
    glUniform3f(program_->Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(program_->Uniform("uUp"), up.x, up.y, up.z);
    glUniform3f(program_->Uniform("uForward"), forward.x, forward.y, forward.z);
    glUniform4f(program_->Uniform("uSphereInverse"), inverse.x, inverse.y, inverse.z, inverse.w);
    glUniform4f(program_->Uniform("uTint"), tint.r, tint.g, tint.b, 1);
    glUniform1i(program_->Uniform("uPicture"), 0);
    if (picture_.texture != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture_.texture);
    } else {
        texture_->Bind(GL_TEXTURE0);
    }
    glBindSampler(0, sampler_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

}  // namespace Lumo::SdlGl
