#include "player/pins/InfoPinsDataController.h"

#include "player/pins/AudioInfoController.h"
#include "player/pins/InfoController.h"

namespace Lumo::Player {

namespace {
// A pin whose object is marked goes with the current set change, though it is freed only at
// the end of the frame.
template <class T>
bool Gone(const Ref<T>& pin) {
    return !pin || pin->gameObject().IsMarkedForDestruction();
}

template <class List>
void EraseGone(List& list) {
    std::erase_if(list, [](const auto& ref) { return Gone(ref); });
}
}  // namespace

void InfoPinsDataController::Forget() {
    EraseGone(imagePins_);
    EraseGone(imageQueue_);
    // The audio loader walks its list by position; it cleans the list when it ends.
    if (!audioLoader_.IsRunning())
        EraseGone(audioPins_);
}

void InfoPinsDataController::AddImageInfoController(InfoController* infoController) {
    InfoPinsDataController* self = instance();
    if (!self || !infoController)
        return;
    self->Forget();
    self->imagePins_.emplace_back(infoController);
    self->imageQueue_.emplace_back(infoController);
    if (!self->imageLoader_.IsRunning() && self->IsActiveAndEnabled())
        self->imageLoader_ = self->StartRoutine(self->LoadImages());
}

void InfoPinsDataController::AddAudioInfoController(AudioInfoController* infoController) {
    InfoPinsDataController* self = instance();
    if (!self || !infoController)
        return;
    self->Forget();
    self->audioPins_.emplace_back(infoController);
    if (!self->audioLoader_.IsRunning() && self->IsActiveAndEnabled())
        self->audioLoader_ = self->StartRoutine(self->LoadAudios());
}

std::vector<AudioInfoController*> InfoPinsDataController::GetAudioInfoSources() {
    std::vector<AudioInfoController*> pins;
    if (InfoPinsDataController* self = instance()) {
        for (const auto& pin : self->audioPins_) {
            if (!Gone(pin))
                pins.push_back(pin.Get());
        }
    }
    return pins;
}

Routine InfoPinsDataController::LoadImages() {
    while (!imageQueue_.empty()) {
        // Taken off before its wait, so the queue may be cleaned of gone pins meanwhile.
        Ref<InfoController> head = imageQueue_.front();
        imageQueue_.pop_front();
        if (!Gone(head) && !head->ImageLoadHasBeenTriggered()) {
            head->StartLoadingImage();
            co_await WaitForSeconds(m_imagesLoadingInterval);
        }
    }
}

Routine InfoPinsDataController::LoadAudios() {
    // By position, not by iterator: the list may grow while the loader waits. A pin whose load
    // has started (or failed, which it says by clearing its flag) is passed over, so a failed
    // load is tried again when play is asked for, not in a loop here.
    for (size_t i = 0; i < audioPins_.size(); ++i) {
        if (Gone(audioPins_[i]) || audioPins_[i]->m_LoadAudioClipIsTriggered)
            continue;
        AudioInfoController* pin = audioPins_[i].Get();
        pin->StartLoadingAudioFile();
        co_await WaitForSeconds(m_audiosLoadingInterval);
    }
    EraseGone(audioPins_);
}

}  // namespace Lumo::Player
