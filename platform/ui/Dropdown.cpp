/*
 * Builds the option list as scene objects when it opens and destroys them when it closes, so
 * options edited in between appear at the next Show. Show lays a blocker over the canvas and puts
 * the list, with one row per option, on top. A click on a row goes through Choose, which sets the
 * value and then hides the list; a click on the blocker goes straight to Hide. The handles list_
 * and blocker_ are the record of being open.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

// One row of the shown list: a click chooses its option.
class DropdownItem : public Component, public IPointerClickHandler {
public:
    DropdownItem(Dropdown& owner, int index) : owner_(&owner), index_(index) {}
    void OnPointerClick(PointerEventData& eventData) override {
        if (eventData.button != PointerButton::Left)
            return;
        if (Dropdown* owner = owner_.Get())
            owner->Choose(index_);
    }

private:
    Ref<Dropdown> owner_;
    int index_;
};

namespace {

// Covers the canvas behind the shown list, so a click beside the list closes it and reaches
// nothing else.
class DropdownBlocker : public Component, public IPointerClickHandler {
public:
    explicit DropdownBlocker(Dropdown& owner) : owner_(&owner) {}
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* owner = owner_.Get())
            owner->Hide();
    }

private:
    Ref<Dropdown> owner_;
};

// Anchors on the parent's opposite corners with no extra size make the rectangle as large as its
// parent, whatever size that takes later.
RectTransform& Stretch(SceneObject& object) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return rect;
}

void Discard(Ref<SceneObject>& object) {
    if (SceneObject* o = object.Get()) {
        // Freed at the end of the frame; inactive at once, so no ray finds it meanwhile.
        o->SetActive(false);
        o->Destroy();
    }
    // Cleared although the object lives until the end of the frame, so IsExpanded is false at
    // once. An empty handle passes through unharmed, which lets Hide be called repeatedly.
    object.Reset();
}

}  // namespace

// Clamped on reading because options is public and may shrink under value_: with value_ 4 and
// three options this gives 2, with none 0. The inner max keeps the upper bound of clamp from
// dropping to -1.
int Dropdown::value() const {
    const int last = static_cast<int>(options.size()) - 1;
    return std::clamp(value_, 0, std::max(last, 0));
}

void Dropdown::Set(int index, bool notify) {
    const int last = static_cast<int>(options.size()) - 1;
    const int clamped = std::clamp(index, 0, std::max(last, 0));
    if (clamped == value())
        return;
    value_ = clamped;
    RefreshShownValue();
    if (notify)
        onValueChanged.Raise(value_);
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = options.empty() ? nullptr : &options[static_cast<size_t>(value())];
    if (Text* caption = captionText.Get())
        caption->text = shown ? shown->text : std::string();
    if (Image* image = captionImage.Get()) {
        image->sprite = shown ? shown->image : nullptr;
        // An Image without a sprite would draw a plain rectangle, so it is switched off for
        // options without a picture.
        image->SetEnabled(static_cast<bool>(image->sprite));
    }
}

void Dropdown::AddOptions(const std::vector<OptionData>& added) {
    options.insert(options.end(), added.begin(), added.end());
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options.push_back({.text = text, .image = nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        Show();
}

void Dropdown::Show() {
    const RectTransform* own = GetComponent<RectTransform>();
    Canvas* canvas = own ? own->canvas() : nullptr;
    // Opening twice would overwrite the handles and leave the first list with nothing to close it.
    if (IsExpanded() || !IsInteractable() || options.empty() || !canvas)
        return;
    SceneObject& root = canvas->gameObject();
    const RectTransform* rootRect = RectOf(&root);
    if (!rootRect)
        return;
    Engine& e = engine();

    // Added last, the blocker and then the list lie on top of everything else on the canvas.
    SceneObject& blocker = e.CreateObject("Blocker", &root);
    Stretch(blocker);
    auto& shade = blocker.AddComponent<Image>();
    // Invisible, yet still a raycast target, so it catches the clicks.
    shade.color = Color::Clear();
    blocker.AddComponent<DropdownBlocker>(*this);
    blocker_ = Ref<SceneObject>(&blocker);

    const auto corners = own->GetCornersIn(&root);  // bottom-left, top-left, top-right, bottom-right
    const float width = corners[3].x - corners[0].x;
    const float rowHeight = itemHeight > 0 ? itemHeight : corners[1].y - corners[0].y;
    const float height = rowHeight * static_cast<float>(options.size());
    // With the control's bottom at -100 and the canvas bottom at -300, five rows of 30 end at -250
    // and open below; seven would end at -310 and open above.
    const bool below = corners[0].y - height >= rootRect->rect().y;

    SceneObject& list = e.CreateObject("Dropdown List", &root);
    auto& listRect = list.AddComponent<RectTransform>();
    // The pivot is the list corner that touches the control: its top-left hangs from the control's
    // bottom edge, or its bottom-left stands on the control's top edge.
    listRect.pivot = {0, below ? 1.0f : 0.0f};
    listRect.anchoredPosition =
        below ? Vector2{corners[0].x, corners[0].y} : Vector2{corners[1].x, corners[1].y};
    listRect.sizeDelta = {width, height};
    list.AddComponent<Image>();
    list_ = Ref<SceneObject>(&list);

    for (size_t i = 0; i < options.size(); ++i) {
        const OptionData& option = options[i];
        SceneObject& item = e.CreateObject("Item " + std::to_string(i) + ": " + option.text, &list);
        auto& itemRect = item.AddComponent<RectTransform>();
        itemRect.anchorMin = {0, 1};
        itemRect.anchorMax = {1, 1};
        itemRect.pivot = {0.5f, 1};
        itemRect.sizeDelta = {0, rowHeight};
        // Measured down from the list's top edge: with rows of 30, row 2 starts at -60.
        itemRect.anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        item.AddComponent<Image>();
        item.AddComponent<DropdownItem>(*this, static_cast<int>(i));

        SceneObject& label = e.CreateObject("Item Label", &item);
        Stretch(label);
        auto& text = label.AddComponent<Text>();
        text.text = option.text;
        if (const Text* caption = captionText.Get())
            text.fontSize = caption->fontSize;
        text.alignment = TextAnchor::MiddleLeft;
        if (option.image) {
            SceneObject& picture = e.CreateObject("Item Image", &item);
            Stretch(picture);
            picture.AddComponent<Image>().sprite = option.image;
        }
    }
}

void Dropdown::Hide() {
    Discard(list_);
    Discard(blocker_);
}

void Dropdown::Choose(int index) {
    SetValue(index);
    // Runs inside the click handler of a row that this destroys, which works because the row is
    // freed only at the end of the frame. Listeners of onValueChanged have run by now, with the
    // list still open.
    Hide();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list and blocker hang under the canvas, not under this object, so they would stay on
    // screen if not closed here.
    Hide();
}

}  // namespace Lumo::UI
