// InputField: a single-line text field with a plain label (see InputFieldBase for editing).
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

// Connects the editing in InputFieldBase to one Text label. The base hands over the string to show
// and asks for the label's rectangle and font size to turn a pointer position into a caret index;
// without a label, nothing is shown and no index is found.
class InputField : public InputFieldBase {
public:
    Ref<Text> textComponent;

protected:
    void ShowText(const std::string& shown) override {
        if (Text* label = textComponent.Get())
            label->text = shown;
    }
    const RectTransform* LabelRect() const override {
        const Text* label = textComponent.Get();
        return label ? RectOf(&label->gameObject()) : nullptr;
    }
    float LabelFontSize() const override {
        const Text* label = textComponent.Get();
        return label ? static_cast<float>(label->fontSize) : 0;
    }
};

}  // namespace Lumo::UI
