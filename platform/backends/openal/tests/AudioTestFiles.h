// Sound files for the OpenAL tests: Ogg Vorbis and FLAC made once per test program with the
// ffmpeg program, WAV files written sample by sample, and damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo::OpenAL::Testing {

// Writes a 16-bit PCM WAV file of interleaved samples.
void WriteWav(const std::string& path, int channels, int frequency, const std::vector<std::int16_t>& samples);

// Writes a mono WAV of a 440 Hz tone lasting `seconds` (a low rate keeps long narrations small).
void WriteToneWav(const std::string& path, double seconds, int frequency = 8000);

struct AudioTestFiles {
    std::string vorbis;     // 440 Hz sine, mono, 44100 Hz, 1 s
    std::string flac;       // 440 Hz sine, stereo, 48000 Hz, 0.5 s
    std::string truncated;  // the first 60 bytes of the Ogg file: its header is cut
    std::string garbage;    // random bytes named .ogg
    std::string empty;      // a file of no bytes named .wav
};

// Null when ffmpeg is missing or failed.
const AudioTestFiles* SharedAudioFiles();

// The largest absolute sample of one channel (0 left, 1 right) of interleaved stereo, and the
// root mean square of it.
int Peak(const std::vector<std::int16_t>& stereo, int channel);
double Rms(const std::vector<std::int16_t>& stereo, int channel);

}  // namespace Lumo::OpenAL::Testing
