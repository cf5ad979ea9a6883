/*
 * Connects one button to gaze input, its row and the main controller. Gaze start and trigger store
 * the button's sibling index in the current row, and the trigger then asks for the experience by
 * name. Initiate fills picture and text and binds a separate trigger action that hides the canvas
 * panel; its gaze button and token are kept so that Unbind can remove it on refill or destruction.
 */
#include "menus/docks/LoadExperienceButton.h"

#include <fmt/format.h>

#include "gaze_ui/DynamicCanvasController.h"
#include "gaze_ui/GazeUIButton.h"
#include "menus/docks/ExperienceButtonsController.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

void LoadExperienceButton::Awake() {
    animator_ = Ref<UI::Animator>(GetComponent<UI::Animator>());
}

void LoadExperienceButton::OnDestroy() {
    Unbind();
}

// CollectButtons fills buttonLEBScript in this same child order, so while the children are
// unchanged the result is a valid index there, even after a carousel has turned buttonRects.
int LoadExperienceButton::SiblingIndex() const {
    const SceneObject* parent = gameObject().parent();
    if (parent == nullptr)
        return -1;
    const auto& siblings = parent->children();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == &gameObject())
            return static_cast<int>(i);
    }
    return -1;
}

void LoadExperienceButton::ConnectGazeEvents(GazeUIButton& button) {
    // No tokens are kept for these listeners, so Unbind does not remove them; each one tests its
    // Ref before calling the button. A second call would add all three again.
    Ref<LoadExperienceButton> self(this);
    button.OnStartGaze.Add([self] {
        if (self) self->OnStartGazing();
    });
    button.OnEndGaze.Add([self] {
        if (self) self->OnEndGazing();
    });
    button.OnTriggerGaze.Add([self] {
        if (self) self->OnClickLoadExperience();
    });
}

void LoadExperienceButton::OnStartGazing() {
    if (UI::Animator* animator = animator_.Get())
        animator->SetBool(kGazedAtFlag, true);
    if (!updateExperienceButtonsController)
        return;
    if (ExperienceButtonsController* row = ExperienceButtonsController::instance())
        row->SetFocusedExperienceIndex(SiblingIndex());
}

void LoadExperienceButton::OnEndGazing() {
    if (UI::Animator* animator = animator_.Get())
        animator->SetBool(kGazedAtFlag, false);
}

void LoadExperienceButton::OnClickLoadExperience() {
    // The row learns its loaded button first: a load answered at once starts the set change,
    // whose UpdateView must already see this button.
    if (updateExperienceButtonsController) {
        if (ExperienceButtonsController* row = ExperienceButtonsController::instance())
            row->SetLoadedExperienceIndex(SiblingIndex());
    }
    if (MainController* main = MainController::instance())
        main->LoadExperience(experienceName);
}

// A null sprite or an empty text leaves what the button already shows, while the panel action is
// bound in either case. A bare nullptr would fit both overloads, so callers pass a typed pointer.
void LoadExperienceButton::Initiate(std::shared_ptr<UI::Sprite> sprite, const std::string& userVisibleText,
                                    DynamicCanvasController* dynamicCanvasController) {
    if (sprite)
        AssigneImage(std::move(sprite));
    if (!userVisibleText.empty())
        AssigneText(userVisibleText);
    AssigneOnTriggerGazeExternalActions(dynamicCanvasController);
}

void LoadExperienceButton::Initiate(std::shared_ptr<Media::Texture> texture, const std::string& userVisibleText,
                                    DynamicCanvasController* dynamicCanvasController) {
    if (texture)
        AssigneRawImage(std::move(texture));
    if (!userVisibleText.empty())
        AssigneText(userVisibleText);
    AssigneOnTriggerGazeExternalActions(dynamicCanvasController);
}

void LoadExperienceButton::AssigneImage(std::shared_ptr<UI::Sprite> sprite) {
    if (UI::Image* image = icon.Get())
        image->sprite = std::move(sprite);
}

void LoadExperienceButton::AssigneRawImage(std::shared_ptr<Media::Texture> texture) {
    // The sprite is given experienceName as it is now, so a changed name has to be assigned before
    // the picture.
    if (UI::Image* image = rawIcon.Get())
        image->sprite = UI::Sprite::Create(std::move(texture), experienceName);
}

std::shared_ptr<Media::Texture> LoadExperienceButton::RawTexture() const {
    const UI::Image* image = rawIcon.Get();
    return image && image->sprite ? image->sprite->texture : nullptr;
}

void LoadExperienceButton::AssigneText(const std::string& text) {
    if (UI::Text* holder = experienceNameHolder.Get())
        holder->text = text;
}

void LoadExperienceButton::AssigneOnTriggerGazeExternalActions(DynamicCanvasController* dcc) {
    GazeUIButton* button = GetComponent<GazeUIButton>();
    if (button == nullptr) {
        StatusTextView::TryWriteText(
            fmt::format("Failed to get Component: GazeUIButton from: {0}\nExperienceName: {1}", gameObject().name(),
                        experienceName),
            1, LogType::Warning);
        return;
    }
    // Filled again when the row is refilled, so the panel is hidden once per trigger.
    Unbind();
    Ref<DynamicCanvasController> canvas(dcc);
    triggerButton_ = Ref<GazeUIButton>(button);
    // A null canvas is accepted: the listener is still added and does nothing when triggered.
    triggerToken_ = button->OnTriggerGaze.Add([canvas] {
        if (DynamicCanvasController* c = canvas.Get())
            c->HidePanel();
    });
}

// The listener is removed before the token is cleared, since the token identifies it. With nothing
// bound only the fields are reset, so the call can be repeated.
void LoadExperienceButton::Unbind() {
    if (GazeUIButton* button = triggerButton_.Get())
        button->OnTriggerGaze.Remove(triggerToken_);
    triggerButton_ = {};
    triggerToken_ = {};
}

}  // namespace Lumo::Player
