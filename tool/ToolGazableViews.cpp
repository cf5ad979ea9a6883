/*
 * Keeps the pin views of the editor in step with their records and turns pointer events into
 * changes to those records. Data goes both ways: titles, addresses and drags are written to the
 * record, and UpdateView brings the view's position, fields and media in line with it. Each kind's
 * UpdateView runs the base one first, which places the view, and then turns it to the camera.
 * Pictures and audio arrive later through callbacks, so a view remembers the address or generation
 * it last asked for and drops answers that no longer match.
 */
#include "tool/ToolGazableViews.h"

#include <algorithm>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "player/pins/PinImageLoader.h"
#include "player/pins/PinPlacement.h"
#include "tool/ToolController.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinsController.h"

namespace Lumo::Tool {

namespace {

// Null without a media controller or while it holds no experience, so the caller tests the result.
std::shared_ptr<Experience> Current() {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->currentExperience : nullptr;
}

// Looks at the point (2x, y, 2z) of the local position: upright, facing away from the
// vertical axis through the pin.
void TurnOutwards(SceneObject& object) {
    // A pin at (3, 1, 4) looks along (3, 0, 4); with y dropped, the view does not tilt however
    // high the pin stands.
    const Vector3 p = object.transform.localPosition;
    object.transform.localRotation = LookRotation({p.x, 0, p.z});
}

// A field that is not connected reads as empty, which the callers treat as nothing entered.
std::string FieldText(const Ref<UI::InputField>& field) {
    return field ? field->text() : std::string();
}

}  // namespace

GazableModel* ToolGazableBase::gazableModel() const {
    return ToolPinsController::FindModel(pinID);
}

void ToolGazableBase::OnEnable() {
    // Turned towards the vertical axis at its own height until UpdateView sets its final turn.
    const Vector3 p = transform().localPosition;
    // For a pin at (3, 1, 4) this is the direction (-3, 0, -4), the reverse of what TurnOutwards
    // gives.
    transform().localRotation = LookRotation({-p.x, 0, -p.z});
}

// Without a record or a pins controller the view keeps its last place. The outward turn set here
// holds only for a view that does not call FaceCamera afterwards.
void ToolGazableBase::UpdateView() {
    const GazableModel* model = gazableModel();
    const ToolPinsController* pins = ToolPinsController::instance();
    if (!model || !pins)
        return;
    transform().localPosition = PinLocalPosition(*model, {pins->pinPlayerRotation, pins->pinV1PlayerDistance});
    TurnOutwards(gameObject());
}

void ToolGazableBase::FaceCamera() {
    FaceViewer(gameObject());
}

// The flag is set before the controller is looked up, so the click guard works even when nothing
// can be moved. The record takes the new position first and UpdateView then places the view from
// the record, so the two cannot drift apart. UpdateView is virtual: the kind's own refresh runs on
// each drag step and has to be cheap when nothing else has changed.
void ToolGazableBase::OnPinDrag() {
    isDragging = true;
    ToolPinsController* pins = ToolPinsController::instance();
    if (!pins)
        return;
    const Vector2 mouse = Input::mousePosition();
    adjustedMousePos = pins->ScreenToAdjustedWorldPoint(mouse);
    pins->UpdatePinPosition(pinID, adjustedMousePos);
    UpdateView();
}

void ToolGazableBase::OnPinEndDrag() {
    isDragging = false;
    // One undo step per drag, however many frames it took.
    ToolController::NoteEdit();
}

// The guard relies on the click of a drag's release being delivered before OnEndDrag, which clears
// isDragging; in the other order the release would open the menu.
void ToolGazableBase::OnPointerClick(UI::PointerEventData& eventData) {
    if (eventData.button != UI::PointerButton::Left || isDragging)
        return;
    OnPinClick();
}

// The pin already moves on the first drag event. Other buttons are ignored here, as the middle one
// turns the view.
void ToolGazableBase::OnBeginDrag(UI::PointerEventData& eventData) {
    if (eventData.button == UI::PointerButton::Left)
        OnPinDrag();
}

void ToolGazableBase::OnDrag(UI::PointerEventData& eventData) {
    if (eventData.button == UI::PointerButton::Left)
        OnPinDrag();
}

void ToolGazableBase::OnEndDrag(UI::PointerEventData& eventData) {
    if (eventData.button == UI::PointerButton::Left)
        OnPinEndDrag();
}

// The label is emptied when the record, the experience or the target set is missing, so no name of
// an earlier target stays behind.
void ToolPinController::UpdateView() {
    ToolGazableBase::UpdateView();
    FaceCamera();
    const GazableModel* model = gazableModel();
    auto experience = Current();
    const VideoSet* target = model && experience ? experience->GetVideoWithID(model->transitionToID) : nullptr;
    if (label)
        label->text = target ? target->videoName : std::string();
}

// The menu is placed at the pin once, when it opens, and does not follow it, so a drag closes it.
void ToolPinController::OnPinDrag() {
    ToolGazableBase::OnPinDrag();
    if (auto* menu = ToolLeftClickPinMenuController::instance())
        menu->HideMenu();
}

void ToolPinController::OnPinClick() {
    if (auto* menu = ToolLeftClickPinMenuController::instance())
        menu->ToggleMenu(*this, false);
}

void ToolInfoController::Start() {
    shownOnce_ = false;
}

void ToolInfoController::Update() {
    if (audioRequest_ && audioRequest_->Poll()) {
        // Moving the request out empties audioRequest_ before the clip is used, so
        // AudioRequestPending turns false and the next frame does not start the same clip again.
        const std::shared_ptr<Media::AudioClipRequest> request = std::move(audioRequest_);
        if (request->clip() && audioPlayer) {
            Log::Info("Starting accompaniment...");
            audioPlayer->clip = request->clip();
            audioPlayer->Play();
        } else {
            Log::Error("could not load audio clip :(");
        }
    }
    // One frame after it starts, the fields show the record and its media is fetched.
    if (shownOnce_)
        return;
    // Set before the record is looked up, so this step runs once even if no record is found.
    shownOnce_ = true;
    const GazableModel* model = gazableModel();
    if (!model)
        return;
    // Filled without notification, so that showing the record is not taken for an edit by the
    // author.
    if (titleText)
        titleText->SetTextWithoutNotify(model->customText);
    if (Ref<UI::InputField> field = isInfoAudioPin ? urlAudio : urlText)
        field->SetTextWithoutNotify(model->customUrl);
    if (!model->customUrl.empty())
        Fetch(model->customUrl);
}

void ToolInfoController::Fetch(const std::string& url) {
    // Stored before the request starts, so that even an answer given at once finds its own address
    // here.
    fetchedUrl_ = url;
    Ref<ToolInfoController> self(this);
    if (isInfoAudioPin) {
        // The fetch only puts the clip into the cache for the player.
        if (auto* downloads = Cache::FileDownloadManager::instance())
            downloads->LoadFromCacheOrDownload(url, [](Cache::DownloadResult, const std::string&) {});
        return;
    }
    LoadPinImage(url, Ref<Component>(this), [self, url](const PinImageAnswer& answer) {
        // An answer for an address the view no longer shows is dropped.
        if (!self || self->fetchedUrl_ != url || answer.result != Cache::DownloadResult::Success)
            return;
        if (answer.texture)
            self->ShowTexture(answer.texture);
    });
}

// The size test also keeps the division below from dividing by zero. With an image 400 wide and a
// texture of 1600 x 900 the height becomes 400 * 900 / 1600 = 225. The title block is placed last
// because its offset uses the new height.
void ToolInfoController::ShowTexture(const std::shared_ptr<Media::Texture>& texture) {
    if (!infoImage || !texture || texture->width <= 0 || texture->height <= 0)
        return;
    infoImage->sprite = UI::Sprite::Create(texture);
    if (auto* rect = infoImage->gameObject().GetComponent<UI::RectTransform>()) {
        const float width = rect->size().x;
        rect->SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Vertical,
                                        width * static_cast<float>(texture->height) / static_cast<float>(texture->width));
    }
    UpdateMetaPosition();
}

// Puts the title block outside the picture's edge, on the side given by expandDir. With a padding
// of 50 and an image of 400 x 225, direction 0 gives y = 50 + 112.5 = 162.5 and direction 2 gives
// x = -(50 + 200) = -250. Direction 4 centres the block without a log entry; other values centre
// it too but log an error.
void ToolInfoController::UpdateMetaPosition() {
    const GazableModel* model = gazableModel();
    UI::RectTransform* meta = metaContainer.Get();
    if (!model || !meta || !infoImage)
        return;
    const auto* image = infoImage->gameObject().GetComponent<UI::RectTransform>();
    // Without a rect the size counts as zero and only the padding separates the block from the
    // centre.
    const Vector2 size = image ? image->size() : Vector2{};
    switch (model->expandDir) {
        case 0: meta->anchoredPosition = {0, metaPadding + size.y / 2}; break;
        case 1: meta->anchoredPosition = {0, -(metaPadding + size.y / 2)}; break;
        case 2: meta->anchoredPosition = {-(metaPadding + size.x / 2), 0}; break;
        case 3: meta->anchoredPosition = {metaPadding + size.x / 2, 0}; break;
        case 4: meta->anchoredPosition = {0, 0}; break;
        default:
            Log::Error("Expand direction should be in [0, 3] range!");
            meta->anchoredPosition = {0, 0};
    }
}

// The title goes from record to field, but the address goes from field to record: a field that is
// not empty and differs from the record counts as an edit. An empty field leaves the record's
// address as it is, which also covers a view whose fields are not filled yet.
void ToolInfoController::UpdateView() {
    ToolGazableBase::UpdateView();
    GazableModel* model = gazableModel();
    if (!model)
        return;
    if (titleText)
        titleText->SetTextWithoutNotify(model->customText);
    const std::string field = FieldText(isInfoAudioPin ? urlAudio : urlText);
    if (isInfoAudioPin) {
        if (!field.empty() && field != model->customUrl) {
            // Once the record holds the new address the comparison above fails, so later refreshes
            // neither note the edit nor fetch again.
            model->customUrl = field;
            ToolController::NoteEdit();
            Fetch(field);
        }
        FaceCamera();
        return;
    }
    // With a new address the title block is left to ShowTexture, which places it when the picture
    // has come.
    if (field.empty() || field == model->customUrl) {
        UpdateMetaPosition();
    } else {
        model->customUrl = field;
        ToolController::NoteEdit();
        Fetch(field);
    }
    if (infoImageCanvas)
        infoImageCanvas->transform.localScale = {model->scale, model->scale, model->scale};
    FaceCamera();
    // Semitransparency is a state of the view and is not read from the record.
    if (infoImage)
        infoImage->color.a = isSemitransparent ? TRANSP_ALPHA : 1;
}

// The record must change before UpdateView, which would otherwise put the old title back into the
// field.
void ToolInfoController::DidEnterTitle(const std::string& title) {
    if (GazableModel* model = gazableModel()) {
        model->customText = title;
        ToolController::NoteEdit();
    }
    UpdateView();
}

// The argument is not needed, because UpdateView reads the address from the field itself.
void ToolInfoController::DidEnterUrl(const std::string&) {
    UpdateView();
}

void ToolInfoController::OnPinDrag() {
    ToolGazableBase::OnPinDrag();
    if (auto* menu = ToolLeftClickInfoMenuController::instance())
        menu->HideMenu();
}

void ToolInfoController::OnPinClick() {
    if (auto* menu = ToolLeftClickInfoMenuController::instance())
        menu->ToggleMenu(*this, isInfoAudioPin);
    if (infoImageCanvas)
        infoImageCanvas->SetActive(!infoImageCanvas->activeSelf());
}

// Starts a clip in up to two steps: a download if the file is not cached, then a load that Update
// polls and plays when it is done.
void ToolInfoController::StartAudioSource() {
    const std::string url = FieldText(urlAudio);
    if (url.empty()) {
        Log::Info("No accompaniment for this audio");
        return;
    }
    // Makes the answer of any earlier download stale. If a start sets 1 and a stop sets 2, the
    // answer that carries 1 is dropped.
    ++audioGeneration_;
    if (Cache::CacheUtils::IsFileFromUrlCached(url)) {
        const std::string location = Cache::CacheUtils::OnlineUrlToCachePath(url);
        Log::Info("Accompaniment is cached: " + location);
        audioRequest_ = Media::AudioClipRequest::Load(location);
        return;
    }
    auto* downloads = Cache::FileDownloadManager::instance();
    if (!downloads) {
        Log::Error("could not load audio clip :(");
        return;
    }
    Ref<ToolInfoController> self(this);
    downloads->LoadFromCacheOrDownload(url, [self, generation = audioGeneration_](Cache::DownloadResult result,
                                                                                  const std::string& path) {
        // A stop (or a later start) since the request makes its answer stale.
        if (!self || self->audioGeneration_ != generation)
            return;
        // Both results mean that the file is there to be loaded.
        if (result != Cache::DownloadResult::Success && result != Cache::DownloadResult::AlreadyCached) {
            Log::Error("could not load audio clip :(");
            return;
        }
        self->audioRequest_ = Media::AudioClipRequest::Load(path);
    });
}

void ToolInfoController::StopAudioSource() {
    Log::Info("Stop accompaniment...");
    // A clip still on its way never starts after the stop.
    ++audioGeneration_;
    // The new generation holds back a download's answer; dropping the request holds back a clip
    // that is already loading, which Update would otherwise play.
    audioRequest_.reset();
    if (audioPlayer)
        audioPlayer->Stop();
}

void ToolExperiencePinController::UpdateView() {
    ToolGazableBase::UpdateView();
    FaceCamera();
    const GazableModel* model = gazableModel();
    if (!model)
        return;
    if (experienceNameInput)
        experienceNameInput->SetTextWithoutNotify(model->customText);
    if (imageUrlInput)
        imageUrlInput->SetTextWithoutNotify(model->customUrl);
    if (model->customUrl.empty() || model->customUrl == shownUrl_)
        return;
    // Remembered when asked for, not when shown, so the refreshes of a drag do not ask again, nor
    // does a failed address until it changes.
    shownUrl_ = model->customUrl;
    Ref<ToolExperiencePinController> self(this);
    const std::string url = model->customUrl;
    LoadPinImage(url, Ref<Component>(this), [self, url](const PinImageAnswer& answer) {
        if (!self || self->shownUrl_ != url || answer.result != Cache::DownloadResult::Success || !answer.texture ||
            !self->iconImage)
            return;
        self->iconImage->sprite = UI::Sprite::Create(answer.texture);
        // A white tint shows the picture in its own colours.
        self->iconImage->color = Color::White();
    });
}

void ToolExperiencePinController::DidEnterExperienceName(const std::string& expname) {
    if (GazableModel* model = gazableModel()) {
        model->customText = expname;
        ToolController::NoteEdit();
    }
    UpdateView();
}

// Only the record is written here; UpdateView sees that the address differs from shownUrl_ and
// fetches the picture.
void ToolExperiencePinController::DidEnterImageUrl(const std::string& url) {
    if (GazableModel* model = gazableModel()) {
        model->customUrl = url;
        ToolController::NoteEdit();
    }
    UpdateView();
}

void ToolExperiencePinController::OnPinDrag() {
    ToolGazableBase::OnPinDrag();
    if (auto* menu = ToolLeftClickExperienceMenuController::instance())
        menu->HideMenu();
}

void ToolExperiencePinController::OnPinClick() {
    if (auto* menu = ToolLeftClickExperienceMenuController::instance())
        menu->ToggleMenu(*this, false);
}

}  // namespace Lumo::Tool
