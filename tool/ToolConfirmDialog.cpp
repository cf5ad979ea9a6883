/*
 * Keeps one pending action while the question panel is shown: Ask stores it, Confirm takes it out
 * and runs it, Cancel drops it.
 */
#include "tool/ToolConfirmDialog.h"

#include <utility>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Lumo::Tool {

void ToolConfirmDialog::Start() {
    // An Ask made before Start has run leaves pending_ set, and its panel must stay visible.
    if (!pending_ && panel)
        panel->SetActive(false);
}

void ToolConfirmDialog::Ask(const std::string& message, const std::string& confirmText,
                            std::function<void()> onConfirm) {
    pending_ = std::move(onConfirm);
    message_ = message;
    if (messageText)
        messageText->text = message;
    if (confirmLabel)
        confirmLabel->text = confirmText;
    if (panel)
        panel->SetActive(true);
}

void ToolConfirmDialog::Confirm() {
    // Taken out first: the action may ask the next question.
    std::function<void()> action = std::move(pending_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    pending_ = nullptr;
    if (panel)
        panel->SetActive(false);
    if (action)
        action();
}

void ToolConfirmDialog::Cancel() {
    pending_ = nullptr;
    if (panel)
        panel->SetActive(false);
}

bool ToolConfirmDialog::IsOpen() const {
    return panel && panel->activeSelf();
}

}  // namespace Lumo::Tool
