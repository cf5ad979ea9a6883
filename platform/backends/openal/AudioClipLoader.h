// The clip decoder as the OpenAL backend and its callers know it: decoding itself lives in the
// media layer (platform/media/AudioClipDecoder.h), so that clips decoded on a worker thread
// reach every backend with their length and samples.
#pragma once

#include "platform/media/AudioClipDecoder.h"

namespace Lumo::OpenAL {

using Media::AudioClipLoad;
using Media::DecodeInto;
using Media::kMaxClipSamples;
using Media::LoadAudioClip;

}  // namespace Lumo::OpenAL
