/*
 * Fills the view with a picture stretched over a grid of triangles around the eye. Create builds
 * the shader program, the grid and the sampler once; after that Update settles where the current
 * picture comes from, and Draw turns the grid with one matrix and samples that source. The two
 * share picture_: an empty source makes Draw do nothing, and a texture of 0 sends it to the
 * renderer's own texture_. Creating, uploading, drawing and destroying all need the OpenGL context
 * to be current.
 */
#include "platform/backends/sdl_gl/VideoSphereRenderer.h"

#include <cstddef>

#include "platform/backends/sdl_gl/SphereMesh.h"

#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Material.h"
#include "platform/ui/Ray.h"
#include "platform/ui/Renderer.h"

namespace Lumo::SdlGl {

namespace {

// The sphere's grid: fine enough that the straight edges between vertices stay within a
// fraction of a picture pixel of the true mapping at the window's sizes.
constexpr int kColumns = 128, kRows = 64;

// With the view distance in w, the hardware's division by w makes the perspective. Directions
// behind the eye get a negative w and are clipped away.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec2 aPicture;
// The sphere's direction to clip x, y and w; z stays 0, so every visible point is drawn.
uniform mat3 uToClip;
out vec2 vPicture;
void main() {
    vec3 clip = uToClip * aDirection;
    vPicture = aPicture;
    gl_Position = vec4(clip.x, clip.y, 0.0, clip.z);
}
)";

// The picture's own alpha is ignored: the sphere comes out opaque.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vPicture;
out vec4 oColor;
uniform sampler2D uPicture;
uniform vec4 uTint;
void main() {
    oColor = vec4(texture(uPicture, vPicture).rgb * uTint.rgb, 1.0);
}
)";

}  // namespace

std::unique_ptr<VideoSphereRenderer> VideoSphereRenderer::Create(std::string& error) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<VideoSphereRenderer> renderer(new VideoSphereRenderer());
    renderer->program_ = GlProgram::Build(kVertex, kFragment, error);
    if (!renderer->program_)
        return nullptr;
    renderer->texture_ = std::make_unique<GlTexture>();
    const SphereMesh mesh = SphereMesh::Build(kColumns, kRows);
    renderer->indexCount_ = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &renderer->vao_);
    glGenBuffers(1, &renderer->vertexBuffer_);
    glGenBuffers(1, &renderer->indexBuffer_);
    // The vertex array records the attribute layout and the index buffer binding, so it is bound
    // before both are set and Draw needs to bind nothing else for the grid.
    glBindVertexArray(renderer->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(SphereMesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SphereMesh::Vertex),
                          reinterpret_cast<const void*>(offsetof(SphereMesh::Vertex, direction)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SphereMesh::Vertex),
                          reinterpret_cast<const void*>(offsetof(SphereMesh::Vertex, u)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer->indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenSamplers(1, &renderer->sampler_);
    // Linear minification works without mipmaps, which a sampler's default filter would ask for.
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The picture's left and right edges meet on the sphere, so filtering has to blend across
    // them. The top and bottom rows must not mix, hence the clamp on T.
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(renderer->sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return renderer;
}

// Names still 0 were never created, as when Create gives up on the shaders.
VideoSphereRenderer::~VideoSphereRenderer() {
    if (sampler_)
        glDeleteSamplers(1, &sampler_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
}

const Media::Texture* VideoSphereRenderer::PictureOf(const Media::VideoPlayer& player) {
    // A main texture property that holds null yields null here, not the player's target texture.
    if (const UI::Renderer* renderer = player.GetComponent<UI::Renderer>();
        renderer && renderer->sharedMaterial && renderer->sharedMaterial->HasTexture(UI::Material::kMainTextureName))
        return renderer->sharedMaterial->GetTexture(UI::Material::kMainTextureName).get();
    return player.targetTexture.get();
}

bool VideoSphereRenderer::Update(const Media::VideoPlayer& player) {
    // Cleared first, so that a false return leaves Draw with nothing to show.
    picture_ = {};
    const Media::Texture* picture = PictureOf(player);
    if (!picture)
        return false;
    // A picture on the graphics card wins over pixels in memory. Draw uses its texture name later,
    // so that texture must still exist then.
    if (const Media::GpuPicture* gpu = picture->gpu.get(); gpu && gpu->glTexture != 0) {
        picture_ = {gpu, gpu->frames, gpu->glTexture};
        return true;
    }
    // Four bytes per pixel: 1920 × 1080 needs 8,294,400 bytes. Fewer count as no picture, since
    // the upload would read past the end.
    const bool ready = picture->width > 0 && picture->height > 0 &&
                       picture->rgba.size() >=
                           static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4;
    if (!ready) {
        // Forgetting the upload makes the pixels load again when they return, even under an equal
        // key.
        hasUpload_ = false;
        return false;
    }
    // The video's own texture changes with its frames; any other picture is still until its
    // pixels are replaced.
    const bool video = picture == player.targetTexture.get();
    const UploadKey key{picture,         picture->rgba.data(),           picture->width,
                        picture->height, video ? player.frame() : 0, video ? player.time() : -1};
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
    // Sphere direction → world (the sphere's turn) → camera → clip, one matrix for the grid.
    const Quaternion toCamera = UI::Inverse(view.rotation);
    const float t = view.TanHalfFov();
    // At a 90° field of view t is 1, so an aspect of 16:9 scales x by 0.5625, and a direction 45°
    // above straight ahead (y = z) lands on the top edge.
    const float scale[3] = {1 / (t * view.aspect), 1 / t, 1};
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float toClip[9];  // column-major
    for (int column = 0; column < 3; ++column) {
        // Each column is where one sphere axis ends up, so the shader's product adds up the turned
        // axes.
        const Vector3 v = toCamera.Rotate(sphereRotation.Rotate(axes[column]));
        toClip[column * 3 + 0] = v.x * scale[0];
        toClip[column * 3 + 1] = v.y * scale[1];
        toClip[column * 3 + 2] = v.z * scale[2];
    }
    program_->Use();
    glUniformMatrix3fv(program_->Uniform("uToClip"), 1, GL_FALSE, toClip);
    glUniform4f(program_->Uniform("uTint"), tint.r, tint.g, tint.b, 1);
    glUniform1i(program_->Uniform("uPicture"), 0);
    if (picture_.texture != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture_.texture);
    } else {
        texture_->Bind(GL_TEXTURE0);
    }
    // A bound sampler overrides the texture's own parameters, so it is taken off unit 0 again
    // after the draw.
    glBindSampler(0, sampler_);
    // Blending and depth testing stay off afterwards; later drawing that needs them must enable
    // them.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

}  // namespace Lumo::SdlGl
