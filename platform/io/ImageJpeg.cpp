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

#include <csetjmp>
#include <new>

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

bool Allocate(JpegJob* job, JDIMENSION width, JDIMENSION height) noexcept {
    try {
        const std::string refusal = CheckImageSize(width, height);
        if (!refusal.empty()) {
            std::snprintf(job->error.message, sizeof job->error.message, "%s", refusal.c_str());
            job->error.refused = true;
            return false;
        }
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
    if (!Allocate(job, job->decoder.image_width, job->decoder.image_height)) {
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
