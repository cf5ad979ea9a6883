/*
 * Builds PNG and JPEG pictures in memory and edits the size fields of encoded ones in place.
 * EncodePng leaves the libpng calls to WritePng, which reports failure as a bool, and turns that
 * into an exception once libpng is out of the way. EncodeJpeg drives libjpeg directly and copies
 * its buffer into a vector. The patch functions change only header bytes, so the picture data no
 * longer agrees with the claimed size.
 */
#include "platform/io/tests/TestImages.h"

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>

namespace Lumo::IO::Testing {

namespace {

// Called by libpng for each block of output; the I/O pointer is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed instead of null, because libpng would then use its default flush, which treats the I/O
// pointer as a FILE.
void NoFlush(png_structp) {}

// The libpng calls of EncodePng, in a frame with nothing to destroy should libpng jump out.
bool WritePng(const PngRecipe* recipe, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // `info` also stays null when `png` could not be created, so one check covers both failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in any later call returns here with a nonzero value, and both structs are
    // freed. This has to be set up before those calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(recipe->width), static_cast<png_uint_32>(recipe->height),
                 recipe->depth, recipe->colorType, recipe->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!recipe->palette.empty())
        png_set_PLTE(png, info, recipe->palette.data(), static_cast<int>(recipe->palette.size()));
    if (!recipe->paletteAlpha.empty())
        png_set_tRNS(png, info, recipe->paletteAlpha.data(), static_cast<int>(recipe->paletteAlpha.size()),
                     nullptr);
    if (recipe->hasKeyColour)
        png_set_tRNS(png, info, nullptr, 0, &recipe->keyColour);
    png_write_info(png, info);
    // Bytes per row, taken from the total: 18 bytes for 3 rows give 6. `rows` must hold exactly
    // `height` rows of equal size, and `height` must not be 0.
    const size_t stride = recipe->rows.size() / static_cast<size_t>(recipe->height);
    // Seven passes for Adam7, otherwise one. Each pass is given every full row, and libpng picks
    // the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < recipe->height; ++y)
            png_write_row(png, recipe->rows.data() + static_cast<size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::uint32_t Crc32(const std::uint8_t* data, size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and 0 otherwise, so the constant
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    // The highest byte goes first: 0x0102 in 2 bytes is shifted by 8, then by 0, giving 01 02.
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngRecipe& recipe) {
    std::vector<std::uint8_t> out;
    if (!WritePng(&recipe, &out))
        throw std::runtime_error("libpng could not write the test picture");
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, JpegKind kind,
                                     const std::vector<std::uint8_t>& pixels, int quality, bool progressive) {
    // The test pictures are well formed, so libjpeg's default handler (which exits) never runs.
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows the memory itself; the final pointer and size
    // are stored by jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    switch (kind) {
        case JpegKind::Rgb:
            info.input_components = 3;
            info.in_color_space = JCS_RGB;
            break;
        case JpegKind::Gray:
            info.input_components = 1;
            info.in_color_space = JCS_GRAYSCALE;
            break;
        case JpegKind::Cmyk:
        case JpegKind::Ycck:
            info.input_components = 4;
            info.in_color_space = JCS_CMYK;
            break;
    }
    // The defaults depend on in_color_space, so the switch has to come first. CMYK input would
    // stay CMYK, hence the explicit change for Ycck.
    jpeg_set_defaults(&info);
    if (kind == JpegKind::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, quality, TRUE);
    // The scan script depends on the components and colour space, so this follows those settings.
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(info.input_components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress does not release the memory destination's buffer; it belongs to the
    // caller.
    free(buffer);
    return out;
}

void PatchPngSize(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, checksum.
    PutBigEndian(png.data() + 16, width, 4);
    PutBigEndian(png.data() + 20, height, 4);
    // The checksum covers the chunk type and its data: 4 + 4 + 4 + 5 = 17 bytes from offset 12,
    // ending at 29, where it is stored. It must be computed after both sizes are written.
    PutBigEndian(png.data() + 29, Crc32(png.data() + 12, 17), 4);
}

void PatchJpegSize(std::vector<std::uint8_t>& jpeg, std::uint16_t width, std::uint16_t height) {
    // Starts behind the two-byte start marker. The last byte written is at i + 8, so the bound
    // keeps the edit inside the vector.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // 0xC0 opens a baseline frame and 0xC2 a progressive one, the two kinds EncodeJpeg
        // produces.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Marker, length (2), precision (1), height (2), width (2).
            PutBigEndian(jpeg.data() + i + 5, height, 2);
            PutBigEndian(jpeg.data() + i + 7, width, 2);
            return;
        }
    }
    throw std::runtime_error("no frame header in the test picture");
}

}  // namespace Lumo::IO::Testing
