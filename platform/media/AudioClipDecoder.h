// Decodes sound files (Ogg Vorbis, WAV, FLAC and whatever else libsndfile reads) into
// AudioClips that hold their samples, so that every backend knows a clip's length and the
// OpenAL backend has its sound ready.
//
// A clip downloaded from a URL is decoded from its cache file: callers pass the local path or
// its "file://" URL (decoded by the one rule of platform/io/FileUrl.h). Damaged or unreadable
// files give an error value with a message; nothing is thrown. Decoding touches nothing but the
// file and the clip it fills, so it may run on any thread (AudioClipRequest runs it on a worker).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/media/AudioClip.h"

namespace Lumo::Media {

struct AudioClipLoad {
    std::shared_ptr<AudioClip> clip;  // null on failure
    std::string error;                // empty on success

    explicit operator bool() const { return clip != nullptr; }
};

// More samples than this (all channels counted; about 46 minutes of 48 kHz stereo) are refused
// rather than held in memory.
inline constexpr std::size_t kMaxClipSamples = std::size_t{1} << 27;

// Reads the whole file. Sounds with more than two channels are mixed down to mono.
AudioClipLoad LoadAudioClip(const std::string& path);

// Fills `clip.samples`, `length`, `channels` and `frequency` from the file at `clip.path`;
// false with `error` set when it cannot be decoded (the clip is then left as it was).
bool DecodeInto(AudioClip& clip, std::string& error);

}  // namespace Lumo::Media
