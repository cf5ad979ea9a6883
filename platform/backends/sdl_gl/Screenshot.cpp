/*
 * Moves pictures between the framebuffer, memory and PNG files, with tightly packed RGBA rows from
 * the top throughout. The file functions use libpng's simplified API and report failure through
 * their result and `error`, which they clear on entry.
 */
#include "platform/backends/sdl_gl/Screenshot.h"

#include <png.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/backends/sdl_gl/Gl.h"

namespace Lumo::SdlGl {

Media::Texture ReadFramebuffer(int width, int height) {
    Media::Texture picture;
    picture.width = width > 0 ? width : 1;
    picture.height = height > 0 ? height : 1;
    const size_t row = static_cast<size_t>(picture.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(picture.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Drawing goes to the back buffer, whose content is undefined after a swap. GL_BACK is valid
    // only while the window's own framebuffer is bound for reading.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Back to the default, which libmpv's renderer expects in this context.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL's rows run from the bottom.
    picture.rgba.resize(bottomUp.size());
    // At a height of 3, row 0 is copied from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < picture.height; ++y) {
        const auto* source = bottomUp.data() + static_cast<size_t>(picture.height - 1 - y) * row;
        std::copy(source, source + row, picture.rgba.data() + static_cast<size_t>(y) * row);
    }
    return picture;
}

bool SavePng(const Media::Texture& picture, const std::string& path, std::string& error) {
    error.clear();
    // libpng reads width * height * 4 bytes from the buffer without knowing its size, so a
    // mismatch has to stop here.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        error = "the picture has no pixels";
        return false;
    }
    const std::string partial = path + ".part";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // The stride of 0 tells libpng that the rows are tightly packed.
    bool written = png_image_write_to_file(&image, partial.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
    if (!written)
        error = "\"" + path + "\" could not be written: " + image.message;
    png_image_free(&image);
    std::error_code ec;
    if (written) {
        std::filesystem::rename(partial, path, ec);
        if (ec) {
            error = "\"" + path + "\" could not be written: " + ec.message();
            written = false;
        }
    }
    // Covers a failed write and a failed rename. A failure to remove goes only into `ec`, so
    // `error` keeps the first reason.
    if (!written)
        std::filesystem::remove(partial, ec);
    return written;
}

bool LoadPng(const std::string& path, Media::Texture& picture, std::string& error) {
    error.clear();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "\"" + path + "\" could not be read: " + image.message;
        png_image_free(&image);
        return false;
    }
    // Set between the two read calls, this makes libpng convert to RGBA, with opaque alpha for RGB
    // files. PNG_IMAGE_SIZE depends on it, so it comes before the resize.
    image.format = PNG_FORMAT_RGBA;
    Media::Texture read;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    read.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, read.rgba.data(), 0, nullptr)) {
        error = "\"" + path + "\" could not be read: " + image.message;
        png_image_free(&image);
        return false;
    }
    // The caller's picture changes only after a complete read. png_image_finish_read has already
    // released libpng's data.
    picture = std::move(read);
    return true;
}

}  // namespace Lumo::SdlGl
