// RichInputField: a single-line text field whose label is rich text (see InputFieldBase for
// editing); the VR keyboard types into it.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"

namespace Lumo::UI {

class RichInputField : public InputFieldBase {
public:
    Ref<RichText> textComponent;

protected:
    void ShowText(const std::string& shown) override {
        if (RichText* label = textComponent.Get())
            label->text = shown;
    }
    const RectTransform* LabelRect() const override {
        const RichText* label = textComponent.Get();
        return label ? RectOf(&label->gameObject()) : nullptr;
    }
    float LabelFontSize() const override {
        const RichText* label = textComponent.Get();
        return label ? static_cast<float>(label->fontSize) : 0;
    }
};

}  // namespace Lumo::UI
