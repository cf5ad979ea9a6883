// PNG decoding with libpng. libpng reports errors by longjmp to the setjmp in RunPng: every
// libpng call happens in that function's frame or below it, the frame holds only trivially
// destructible locals that are not changed after setjmp, and the state that outlives a jump
// (the texture) lives in the caller's frame, reached through the job.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/io/Image.h"

namespace Lumo::IO::ImageDetail {

namespace {

struct PngJob {
    const std::uint8_t* data;
    size_t size;
    size_t offset;
    Media::Texture* texture;
    png_structp png;
    png_infop info;
    bool refused;  // the message is ours (limits, memory), not libpng's
    char message[256];
};

void SetMessage(PngJob* job, const char* text) {
    std::snprintf(job->message, sizeof job->message, "%s", text);
}

void OnError(png_structp png, png_const_charp text) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    SetMessage(job, text ? text : "unknown error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {
    // Warnings concern ancillary chunks that libpng then skips; the picture is still good.
}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->offset)
        png_error(png, "the file ends too early");
    std::memcpy(out, job->data + job->offset, count);
    job->offset += count;
}

// Deflate's longest match (258 bytes) costs at least two bits: no stream inflates further.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The filtered rows a non-interlaced picture inflates to (interlacing only adds to them).
std::uint64_t FilteredBytes(png_uint_32 width, png_uint_32 height, int depth, int colorType) {
    int channels = 1;
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        channels = 2;
    else if (colorType == PNG_COLOR_TYPE_RGB)
        channels = 3;
    else if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    const std::uint64_t rowBits = std::uint64_t{width} * static_cast<std::uint64_t>(channels * depth);
    return std::uint64_t{height} * (1 + (rowBits + 7) / 8);
}

// Checks the limits and makes the pixel buffer; false with the message set when refused.
bool Allocate(PngJob* job, png_uint_32 width, png_uint_32 height, int depth, int colorType) noexcept {
    try {
        std::string refusal = CheckImageSize(width, height);
        if (refusal.empty()) {
            // What is left after the header is at most the compressed rows.
            const std::uint64_t needed =
                (FilteredBytes(width, height, depth, colorType) + kMaxDeflateRatio - 1) / kMaxDeflateRatio;
            refusal = CheckImageData(width, height, needed, job->size - job->offset);
        }
        if (!refusal.empty()) {
            SetMessage(job, refusal.c_str());
            job->refused = true;
            return false;
        }
        job->texture->width = static_cast<int>(width);
        job->texture->height = static_cast<int>(height);
        job->texture->rgba.assign(size_t{width} * height * 4, 0);
    } catch (const std::bad_alloc&) {
        SetMessage(job, "Image does not fit in memory");
        job->refused = true;
        return false;
    }
    return true;
}

bool RunPng(PngJob* job) {
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (!job->png) {
        SetMessage(job, "libpng could not start");
        return false;
    }
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        png_destroy_read_struct(&job->png, nullptr, nullptr);
        SetMessage(job, "libpng could not start");
        return false;
    }
    if (setjmp(png_jmpbuf(job->png))) {
        png_destroy_read_struct(&job->png, &job->info, nullptr);
        return false;
    }
    // Our own limits give the clearer message; libpng's default ones would speak first.
    png_set_user_limits(job->png, 0x7fffffff, 0x7fffffff);
    png_set_read_fn(job->png, job, ReadBytes);
    png_read_info(job->png, job->info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(job->png, job->info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (!Allocate(job, width, height, depth, colorType)) {
        png_destroy_read_struct(&job->png, &job->info, nullptr);
        return false;
    }

    const bool transparentColour = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    if (depth == 16)
        png_set_strip_16(job->png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(job->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(job->png);
    if (transparentColour)
        png_set_tRNS_to_alpha(job->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job->png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparentColour)
        png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    if (png_get_rowbytes(job->png, job->info) != size_t{width} * 4)
        png_error(job->png, "unexpected pixel layout");

    std::uint8_t* pixels = job->texture->rgba.data();
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(job->png, pixels + size_t{y} * width * 4, nullptr);
    }
    // Reading up to the end chunk is what tells a complete file from a cut one.
    png_read_end(job->png, nullptr);
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    return true;
}

}  // namespace

DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    PngJob job{};
    job.data = bytes.data();
    job.size = bytes.size();
    job.texture = &image.texture;
    if (!RunPng(&job)) {
        image.texture = {};
        image.error =
            job.refused ? std::string(job.message) : "PNG image is damaged: " + std::string(job.message);
    }
    return image;
}

}  // namespace Lumo::IO::ImageDetail
