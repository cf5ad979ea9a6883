/*
 * Keeps one replaceable factory for each kind of backend and builds backends through it, using the
 * headless ones while no factory is installed. Installing a factory affects only backends created
 * afterwards.
 */
#include "platform/media/MediaBackends.h"

#include "platform/backends/headless/HeadlessAudioBackend.h"
#include "platform/backends/headless/HeadlessVideoBackend.h"

namespace Lumo::Media {

namespace {

// The function-local static is built on first use, so the slot is valid even when called during
// another file's static initialization.
MediaBackends::VideoFactory& VideoFactorySlot() {
    static MediaBackends::VideoFactory factory;
    return factory;
}

MediaBackends::AudioFactory& AudioFactorySlot() {
    static MediaBackends::AudioFactory factory;
    return factory;
}

}  // namespace

void MediaBackends::SetVideoFactory(VideoFactory factory) {
    VideoFactorySlot() = std::move(factory);
}

void MediaBackends::SetAudioFactory(AudioFactory factory) {
    AudioFactorySlot() = std::move(factory);
}

std::unique_ptr<VideoBackend> MediaBackends::CreateVideoBackend() {
    if (const auto& factory = VideoFactorySlot())
        return factory();
    return std::make_unique<Headless::HeadlessVideoBackend>();
}

std::unique_ptr<AudioBackend> MediaBackends::CreateAudioBackend() {
    if (const auto& factory = AudioFactorySlot())
        return factory();
    return std::make_unique<Headless::HeadlessAudioBackend>();
}

}  // namespace Lumo::Media
