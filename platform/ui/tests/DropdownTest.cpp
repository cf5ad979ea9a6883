/*
 * Drives a drop-down through simulated clicks and direct calls and checks its value, caption, open
 * state and change notices. The fixture builds the control at the screen centre and records the
 * notified values in changes, so a test can tell a real change from a silent or repeated one.
 * Clicks are given in screen coordinates, with y growing upwards and the canvas centre at (400,
 * 300).
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/tests/PointerScene.h"

namespace Lumo::UI {
namespace {

// A 160x30 drop-down with three options; its rows are 30 high, like the control.
class DropdownTest : public Testing::PointerScene {
protected:
    void SetUp() override {
        PointerScene::SetUp();
        SceneObject& object = MakePanel(*canvas, "dropdown", {0, 0}, {160, 30});
        dropdown = &object.AddComponent<Dropdown>();
        SceneObject& label = Testing::MakeElement(engine, object, "caption", {0, 0}, {160, 30});
        caption = &label.AddComponent<Text>();
        dropdown->captionText = Ref<Text>(caption);
        dropdown->AddOptions(std::vector<std::string>{"Alpha", "Beta", "Gamma"});
        // Added after the options, so whatever filling the list might report stays out of changes.
        dropdown->onValueChanged.Add([this](int v) { changes.push_back(v); });
        engine.Frame();
    }

    // Moves the control up or down from the canvas centre: -280 puts its middle at screen y 300 -
    // 280 = 20.
    void PlaceAt(float y) { dropdown->GetComponent<RectTransform>()->anchoredPosition.y = y; }

    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, AClickOpensTheListAndAClickOnARowPicksItsOption) {
    EXPECT_EQ(caption->text, "Alpha");
    ClickAt({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->list()->children().size(), 3u);

    ClickAt({400, 210});  // the third row, y 195..225 below the control (y 285..315)
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "Gamma");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // A click beside the open list only closes it: the button under the click stays untouched.
    SceneObject& behind = MakePanel(*canvas, "behind", {-300, -200}, {100, 100});
    int clicks = 0;
    behind.AddComponent<Button>().onClick.Add([&] { ++clicks; });
    ClickAt({400, 300});
    ASSERT_TRUE(dropdown->IsExpanded());
    ClickAt({100, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(dropdown->value(), 2);
    ClickAt({100, 100});
    EXPECT_EQ(clicks, 1) << "with the list closed the button is reachable again";

    // Picking the option already chosen is no change.
    ClickAt({400, 300});
    ClickAt({400, 210});
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(DropdownTest, AControlNearTheBottomOpensItsListAbove) {
    PlaceAt(-280);  // the control spans y 5..35 on screen; the rows go up from y 35
    ClickAt({400, 20});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Three rows of 30 on top of y 35 reach up to 125, so the first option stays uppermost even
    // when the list opens upwards.
    ClickAt({400, 110});  // the first row, y 95..125
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_FALSE(dropdown->IsExpanded());
    // Option 0 was already the chosen one, so it takes this second pick, of another row, to show
    // that a click in the upward list really sets the value.
    ClickAt({400, 20});
    ClickAt({400, 50});  // the last row, y 35..65
    EXPECT_EQ(dropdown->value(), 2);
}

TEST_F(DropdownTest, TheValueStaysWithinTheOptionsAndTheCaptionFollows) {
    // Values out of range are clamped, and the notice carries the clamped value: 10 arrives as 2,
    // -3 as 0.
    dropdown->SetValue(10);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValue(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    // The silent setter still updates the caption; just the notice is left out, so changes stays
    // at two entries.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Beta");
    EXPECT_EQ(changes.size(), 2u);

    // The value was 1 and falls back to 0, though no option is left for it to point at.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    ClickAt({400, 300});
    EXPECT_FALSE(dropdown->IsExpanded()) << "no options, no list";

    SceneObject& icon = Testing::MakeElement(engine, dropdown->gameObject(), "icon", {0, 0}, {20, 20});
    auto& image = icon.AddComponent<Image>();
    dropdown->captionImage = Ref<Image>(&image);
    auto flag = std::make_shared<Sprite>();
    dropdown->AddOptions(std::vector<Dropdown::OptionData>{{.text = "Plain", .image = nullptr},
                                                           {.text = "Flagged", .image = flag}});
    // An option without a sprite disables the caption image; choosing one that has a sprite sets
    // it and enables the image again.
    EXPECT_FALSE(image.enabled());
    dropdown->SetValue(1);
    EXPECT_EQ(image.sprite, flag);
    EXPECT_TRUE(image.enabled());
    EXPECT_EQ(caption->text, "Flagged");

    // There are options again by now, so the flag alone keeps the list closed.
    dropdown->interactable = false;
    ClickAt({400, 300});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a control that is not interactable does not open";
}

}  // namespace
}  // namespace Lumo::UI
