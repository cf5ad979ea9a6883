/*
 * Turns a local sound file into 16-bit interleaved samples with libsndfile. LoadAudioClip creates
 * and names a clip and passes it to DecodeInto, which has Decode fill a separate Decoded and
 * changes the clip only after success. Decode resolves the path through LocalPath, checks the file
 * and its format, reads it in chunks and mixes down surplus channels. Failures travel back as text
 * in `error`.
 */
#include "platform/media/AudioClipDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/FileUrl.h"

namespace Lumo::Media {

namespace {

constexpr int kMaxFrequency = 384000;
constexpr sf_count_t kChunkFrames = 16384;

// The file a clip names: the path itself, or the decoded path of a "file://" URL; empty with
// `error` set when a file URL names no local file.
std::string LocalPath(const std::string& path, std::string* error = nullptr) {
    if (!IO::IsFileUrl(path))
        return path;
    IO::FileUrlPath file = IO::FileUrlToPath(path);
    // `error` is optional: LoadAudioClip omits it when it only wants a name, and the refusal is
    // reported by the later Decode.
    if (error && !file.problem.empty())
        *error = "Audio location refused: " + file.problem + ": " + path;
    return file.path;
}

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

struct Decoded {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int frequency = 0;
};

// Averages each frame of a sound with more channels than OpenAL plays into one sample.
std::vector<std::int16_t> MixDownToMono(const std::vector<std::int16_t>& samples, int channels) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    std::vector<std::int16_t> mono(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        // An int is wide enough: Decode admits at most 64 channels, and 64 × 32768 is about 2.1
        // million.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        // The division drops the fraction: samples 100, -50 and 51 add up to 101 and give 33. An
        // average of 16-bit values fits in 16 bits again.
        mono[frame] = static_cast<std::int16_t>(sum / channels);
    }
    return mono;
}

bool Decode(const std::string& path, Decoded& out, std::string& error) {
    std::string refused;
    const std::string local = LocalPath(path, &refused);
    // Checked before the empty path, so a refused file URL gets its own message and not "No audio
    // file was given".
    if (!refused.empty()) {
        error = std::move(refused);
        return false;
    }
    if (local.empty()) {
        error = "No audio file was given";
        return false;
    }
    // File URLs are already plain paths here, so a remaining "://" means another scheme, such as
    // http.
    if (local.find("://") != std::string::npos) {
        error = "Audio clips are decoded from local files, not from " + local;
        return false;
    }
    std::error_code ec;
    // The error_code overload does not throw; a failed query counts as a missing file.
    if (!std::filesystem::is_regular_file(local, ec)) {
        error = "Audio file " + local + " does not exist";
        return false;
    }
    SF_INFO info{};
    SndFile file(sf_open(local.c_str(), SFM_READ, &info));
    if (!file) {
        // No handle exists after a failed open, and sf_strerror(nullptr) gives the reason for that
        // failure.
        error = "Could not decode audio file " + local + ": " + sf_strerror(nullptr);
        return false;
    }
    // Runs before the sizes are used: the channel limit keeps the chunk to 16384 × 64 samples, and
    // a zero rate would later be a divisor.
    if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0 || info.samplerate > kMaxFrequency) {
        error = "Could not decode audio file " + local + ": unsupported channels or sample rate";
        return false;
    }
    // The frame count in the header is not trusted: damaged files claim anything.
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        // libsndfile counts frames here, not samples: 16384 stereo frames are 32768 samples.
        const size_t count = static_cast<size_t>(got) * static_cast<size_t>(info.channels);
        // Tested before the insert, so the vector never exceeds the limit. Channels are counted as
        // stored in the file, before any mixing down.
        if (samples.size() + count > kMaxClipSamples) {
            error = "Audio file " + local + " is too long to hold in memory";
            return false;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // The loop ends the same way at the end of the file and on a read error; only this code tells
    // them apart. Samples read before an error are discarded.
    if (const int code = sf_error(file.get()); code != SF_ERR_NO_ERROR) {
        error = "Could not decode audio file " + local + ": " + sf_error_number(code);
        return false;
    }
    if (samples.empty()) {
        error = "Audio file " + local + " holds no sound";
        return false;
    }
    out.channels = info.channels;
    if (info.channels > 2) {
        samples = MixDownToMono(samples, info.channels);
        out.channels = 1;
    }
    out.samples = std::move(samples);
    out.frequency = info.samplerate;
    return true;
}

}  // namespace

bool DecodeInto(AudioClip& clip, std::string& error) {
    Decoded decoded;
    if (!Decode(clip.path, decoded, error))
        return false;
    clip.channels = decoded.channels;
    clip.frequency = decoded.frequency;
    // Samples divided by channels give frames, and frames divided by the rate give seconds: 96000
    // stereo samples at 48000 Hz last 1 second. The size must be read before the samples are moved
    // out below.
    clip.length = static_cast<double>(decoded.samples.size() / static_cast<size_t>(decoded.channels)) /
                  static_cast<double>(decoded.frequency);
    clip.samples = std::move(decoded.samples);
    return true;
}

AudioClipLoad LoadAudioClip(const std::string& path) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = std::filesystem::path(LocalPath(path)).stem().string();
    AudioClipLoad result;
    // The clip is handed over only on success, which keeps the result's pointer null whenever
    // decoding fails.
    if (DecodeInto(*clip, result.error))
        result.clip = std::move(clip);
    return result;
}

}  // namespace Lumo::Media
