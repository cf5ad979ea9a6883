// InputField: a single-line text field with a plain label (see InputFieldBase for editing).
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

class InputField : public InputFieldBase {
public:
    Ref<Text> textComponent;

protected:
    void ShowText(const std::string& shown) override {
        if (Text* label = textComponent.Get())
            label->text = shown;
    }
};

}  // namespace Lumo::UI
