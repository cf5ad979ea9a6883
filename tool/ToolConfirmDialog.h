// ToolConfirmDialog: the modal question the tool asks before an action would lose unsaved edits
// or replace a file ("Discard" / "Replace" against "Cancel").
//
// The panel covers the whole window with a blocker, so while it is open no click reaches the
// video or a pin. Ask shows it with a message and the label of the confirming button; the
// action runs when that button is pressed (or Confirm is called), and is dropped on Cancel. A
// second Ask replaces a question still open.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Text;
}

namespace Lumo::Tool {

class ToolConfirmDialog : public Component {
public:
    Ref<SceneObject> panel;
    Ref<UI::Text> messageText;
    Ref<UI::Text> confirmLabel;

    void Start() override;

    void Ask(const std::string& message, const std::string& confirmText, std::function<void()> onConfirm);
    void Confirm();
    void Cancel();
    bool IsOpen() const;
    const std::string& Message() const { return message_; }

private:
    std::function<void()> pending_;
    std::string message_;
};

}  // namespace Lumo::Tool
