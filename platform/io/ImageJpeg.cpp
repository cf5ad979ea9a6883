// JPEG decoding with libjpeg(-turbo). libjpeg's error handler must not return, so it longjmps to
// the setjmp in RunJpeg: every libjpeg call happens in that function's frame or below it, the
// frame holds no object with a destructor, and everything libjpeg changes after setjmp (its
// decompressor, the error record, the texture) lives in the caller's frame, reached through the
// job pointer, which itself never changes.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <string>

#include "platform/io/Image.h"

namespace Lumo::IO::ImageDetail {

namespace {

// A progressive file may hold any number of scans, each one more pass over the whole picture;
// real pictures use about ten.
constexpr int kMaxScans = 256;
// What libjpeg may allocate beyond the output (coefficients of progressive pictures).
constexpr long kMaxDecoderMemory = 512L << 20;

struct JpegError {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    bool refused;
    char message[JMSG_LENGTH_MAX + 64];
};

struct JpegJob {
    const std::uint8_t* data;
    size_t size;
    Media::Texture* texture;
    jpeg_decompress_struct decoder;
    JpegError error;
    jpeg_progress_mgr progress;
    bool cmyk;
    bool adobe;
};

JpegError* ErrorOf(j_common_ptr info) {
    return reinterpret_cast<JpegError*>(info->err);
}

[[noreturn]] void Fail(j_common_ptr info) {
    JpegError* error = ErrorOf(info);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void OnError(j_common_ptr info) {
    Fail(info);
}

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    // A cut-off file is padded by libjpeg and would decode to a grey lower part; it is an error.
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        Fail(info);
    info->err->num_warnings++;
}

void OnProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxScans) {
        JpegError* error = ErrorOf(info);
        std::snprintf(error->message, sizeof error->message, "it has more than %d scans", kMaxScans);
        std::longjmp(error->jump, 1);
    }
}

// Sets the refusal as the message; false when there is one.
bool Accept(JpegJob* job, const std::string& refusal) {
    if (refusal.empty())
        return true;
    std::snprintf(job->error.message, sizeof job->error.message, "%s", refusal.c_str());
    job->error.refused = true;
    return false;
}

// The least entropy-coded data a sequential Huffman-coded picture can have: every 8x8 block of
// every component holds a DC code and at least one AC code (an end of block), a bit each.
std::uint64_t LeastSequentialHuffmanBytes(const jpeg_decompress_struct& decoder) {
    int maxH = 1, maxV = 1;
    for (int c = 0; c < decoder.num_components; ++c) {
        maxH = std::max(maxH, decoder.comp_info[c].h_samp_factor);
        maxV = std::max(maxV, decoder.comp_info[c].v_samp_factor);
    }
    std::uint64_t blocks = 0;
    for (int c = 0; c < decoder.num_components; ++c) {
        const jpeg_component_info& component = decoder.comp_info[c];
        const std::uint64_t w = (std::uint64_t{decoder.image_width} * static_cast<std::uint64_t>(component.h_samp_factor) +
                                 static_cast<std::uint64_t>(maxH) - 1) / static_cast<std::uint64_t>(maxH);
        const std::uint64_t h = (std::uint64_t{decoder.image_height} * static_cast<std::uint64_t>(component.v_samp_factor) +
                                 static_cast<std::uint64_t>(maxV) - 1) / static_cast<std::uint64_t>(maxV);
        blocks += ((w + 7) / 8) * ((h + 7) / 8);
    }
    return (blocks * 2 + 7) / 8;
}

// Checks the header's size against the limits and against the data after it, before anything
// is allocated for the pixels.
bool CheckHeader(JpegJob* job) noexcept {
    const jpeg_decompress_struct& decoder = job->decoder;
    try {
        if (!Accept(job, CheckImageSize(decoder.image_width, decoder.image_height)))
            return false;
        // Progressive and arithmetic-coded data can be far denser; such files are read to their
        // end by jpeg_start_decompress before the pixels are allocated.
        if (decoder.progressive_mode || decoder.arith_code)
            return true;
        return Accept(job, CheckImageData(decoder.image_width, decoder.image_height,
                                          LeastSequentialHuffmanBytes(decoder), decoder.src->bytes_in_buffer));
    } catch (const std::bad_alloc&) {
        std::snprintf(job->error.message, sizeof job->error.message, "Image does not fit in memory");
        job->error.refused = true;
        return false;
    }
}

bool Allocate(JpegJob* job, JDIMENSION width, JDIMENSION height) noexcept {
    try {
        job->texture->width = static_cast<int>(width);
        job->texture->height = static_cast<int>(height);
        job->texture->rgba.assign(size_t{width} * height * 4, 0);
    } catch (const std::bad_alloc&) {
        std::snprintf(job->error.message, sizeof job->error.message, "Image does not fit in memory");
        job->error.refused = true;
        return false;
    }
    return true;
}

bool RunJpeg(JpegJob* job) {
    job->decoder.err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = OnError;
    job->error.manager.emit_message = OnMessage;
    if (setjmp(job->error.jump)) {
        jpeg_destroy_decompress(&job->decoder);
        return false;
    }
    jpeg_create_decompress(&job->decoder);
    job->progress.progress_monitor = OnProgress;
    job->decoder.progress = &job->progress;
    job->decoder.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&job->decoder, job->data, static_cast<unsigned long>(job->size));
    if (jpeg_read_header(&job->decoder, TRUE) != JPEG_HEADER_OK)
        ERREXIT(&job->decoder, JERR_NO_IMAGE);
    if (!CheckHeader(job)) {
        jpeg_destroy_decompress(&job->decoder);
        return false;
    }

    job->cmyk = job->decoder.jpeg_color_space == JCS_CMYK || job->decoder.jpeg_color_space == JCS_YCCK;
    job->adobe = job->decoder.saw_Adobe_marker != 0;
    job->decoder.out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&job->decoder);
    if (job->decoder.output_components != 4 || job->decoder.output_width != job->decoder.image_width ||
        job->decoder.output_height != job->decoder.image_height)
        ERREXIT(&job->decoder, JERR_CONVERSION_NOTIMPL);
    if (!Allocate(job, job->decoder.output_width, job->decoder.output_height)) {
        jpeg_destroy_decompress(&job->decoder);
        return false;
    }

    std::uint8_t* pixels = job->texture->rgba.data();
    const size_t stride = size_t{job->decoder.output_width} * 4;
    while (job->decoder.output_scanline < job->decoder.output_height) {
        JSAMPROW row = pixels + size_t{job->decoder.output_scanline} * stride;
        if (jpeg_read_scanlines(&job->decoder, &row, 1) != 1)
            ERREXIT(&job->decoder, JERR_INPUT_EMPTY);
    }
    jpeg_finish_decompress(&job->decoder);
    jpeg_destroy_decompress(&job->decoder);
    return true;
}

// CMYK to RGB in place. Adobe's files (nearly all CMYK JPEGs) store the inks inverted.
void CmykToRgba(Media::Texture& texture, bool inverted) {
    for (size_t i = 0; i + 3 < texture.rgba.size(); i += 4) {
        int c = texture.rgba[i], m = texture.rgba[i + 1], y = texture.rgba[i + 2], k = texture.rgba[i + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        texture.rgba[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
        texture.rgba[i + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        texture.rgba[i + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        texture.rgba[i + 3] = 255;
    }
}

}  // namespace

DecodedImage DecodeJpeg(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    JpegJob job{};
    job.data = bytes.data();
    job.size = bytes.size();
    job.texture = &image.texture;
    if (!RunJpeg(&job)) {
        image.texture = {};
        image.error = job.error.refused ? std::string(job.error.message)
                                        : "JPEG image is damaged: " + std::string(job.error.message);
        return image;
    }
    if (job.cmyk)
        CmykToRgba(image.texture, job.adobe);
    return image;
}

}  // namespace Lumo::IO::ImageDetail
