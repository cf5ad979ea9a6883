// Dropdown: a control that shows the chosen one of a list of options and, when clicked, a
// list of all of them to choose from.
//
// Each option has a text and an optional picture; the caption text and image, when set, show
// the chosen option. value is the index of the chosen option, kept within the options (0 when
// there are none). A click on the interactable control opens the list on its canvas, below the
// control (above it when there is no room below), one row of itemHeight per option; a click on
// a row chooses that option and closes the list, a click anywhere else only closes it.
// onValueChanged is raised with the new index whenever the value changes, except through
// SetValueWithoutNotify. After editing `options` directly, call RefreshShownValue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace Lumo::UI {

class Image;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Ref<Text> captionText;
    Ref<Image> captionImage;
    // Height of one row of the list; 0 takes the control's own height.
    float itemHeight = 0;
    std::vector<OptionData> options;

    int value() const;
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    void RefreshShownValue();
    void AddOptions(const std::vector<OptionData>& added);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The shown list (rows named "Item <index>: <text>"), null while closed.
    SceneObject* list() const { return list_.Get(); }

    Event<int> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;
    void OnDestroy() override { Hide(); }

private:
    friend class DropdownItem;
    void Set(int index, bool notify);
    void Choose(int index);

    int value_ = 0;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
};

}  // namespace Lumo::UI
