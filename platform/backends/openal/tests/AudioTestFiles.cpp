/*
 * Makes the sounds that the OpenAL tests play, and the two measures they judge the rendered sound
 * by. SharedAudioFiles() encodes the tones with ffmpeg, then cuts the Ogg file to get a damaged
 * one, so the encoding has to come first; the result is kept for the whole process. WriteWav()
 * needs no ffmpeg: it lays out header and samples itself through PutLE().
 */
#include "platform/backends/openal/tests/AudioTestFiles.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "platform/testing/Process.h"
#include "platform/testing/TempDir.h"

// libsndfile 1.2 leaks libvorbis's stream info when it gives up on an Ogg file whose headers are
// cut; the decoder can not free it, so the sanitizer build is told to expect that one leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}

namespace Lumo::OpenAL::Testing {

namespace {

bool Run(const std::vector<std::string>& argv) { return Lumo::Testing::RunProgram(argv); }

bool Sine(const std::string& path, double seconds, int frequency, int channels, const std::string& codec) {
    return Run({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                "sine=f=440:d=" + std::to_string(seconds) + ":sample_rate=" + std::to_string(frequency),
                "-ac", std::to_string(channels), "-c:a", codec, path});
}

// Writes the low `bytes` bytes of the value, lowest first, whatever the machine's own byte order:
// 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
void PutLE(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Slice(const std::string& from, size_t count) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
}

}  // namespace

void WriteWav(const std::string& path, int channels, int frequency,
              const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its first 8 bytes, so the 44-byte header counts as 36: 100 mono
    // samples are 200 data bytes, and this field holds 236.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, static_cast<std::uint32_t>(channels), 2);
    PutLE(out, static_cast<std::uint32_t>(frequency), 4);
    PutLE(out, static_cast<std::uint32_t>(frequency) * blockAlign, 4);
    PutLE(out, blockAlign, 2);
    PutLE(out, 16, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
}

void WriteToneWav(const std::string& path, double seconds, int frequency) {
    const auto count = static_cast<size_t>(seconds * frequency);
    std::vector<std::int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(4000 * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / frequency));
    WriteWav(path, 1, frequency, samples);
}

const AudioTestFiles* SharedAudioFiles() {
    static Lumo::Testing::TempDir dir;
    // The lambda runs on the first call only. A null result is kept too, so a failed ffmpeg is not
    // tried again.
    static const std::unique_ptr<AudioTestFiles> files = []() -> std::unique_ptr<AudioTestFiles> {
        auto made = std::make_unique<AudioTestFiles>();
        made->vorbis = (dir.Path() / "tone.ogg").string();
        made->flac = (dir.Path() / "stereo tone.flac").string();
        if (!Sine(made->vorbis, 1, 44100, 1, "libvorbis") || !Sine(made->flac, 0.5, 48000, 2, "flac"))
            return nullptr;
        made->truncated = dir.Write("cut.ogg", Slice(made->vorbis, 60));
        // The fixed seed gives the same noise in each run.
        std::mt19937 random(7);
        std::string noise(4096, '\0');
        for (char& c : noise) c = static_cast<char>(random() & 0xFF);
        made->garbage = dir.Write("noise.ogg", noise);
        made->empty = dir.Write("empty.wav", "");
        return made;
    }();
    return files.get();
}

int Peak(const std::vector<std::int16_t>& stereo, int channel) {
    int peak = 0;
    // Widening to int before std::abs matters for -32768, whose absolute value does not fit in 16
    // bits.
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2)
        peak = std::max(peak, std::abs(int{stereo[i]}));
    return peak;
}

double Rms(const std::vector<std::int16_t>& stereo, int channel) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++count)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    // No samples give 0 instead of a division by zero. Left samples 3 and -4 give sqrt(25 / 2),
    // about 3.54.
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

}  // namespace Lumo::OpenAL::Testing
