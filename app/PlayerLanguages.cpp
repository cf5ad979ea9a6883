#include "app/PlayerLanguages.h"

#include "app/UiLayout.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/LanguageSwitcher.h"
#include "player/MainController.h"

namespace Lumo::App {

namespace {

// The desktop keys' rules: keys with a modifier are someone else's, and a text field that has
// the keyboard takes the letters.
bool KeyIsOurs() {
    if (Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl) || Input::GetKey(Key::LeftAlt) ||
        Input::GetKey(Key::RightAlt) || Input::GetKey(Key::LeftCommand) || Input::GetKey(Key::RightCommand))
        return false;
    return !UI::TextFieldHasKeyboard();
}

bool Usable(const Ref<UI::Button>& button, const Ref<UI::Graphic>& picture) {
    return button && button->gameObject().activeInHierarchy() && picture && picture->raycastTarget;
}

// One switch button: a dark plate with its label; the plate is the picture that takes the hits.
SceneObject& MakeButton(Engine& engine, SceneObject& parent, const char* name, const std::string& label) {
    SceneObject& o = engine.CreateObject(name, &parent);
    auto& rect = o.AddComponent<UI::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.sizeDelta = {110, 44};
    o.AddComponent<UI::Image>().color = {0, 0, 0, 0.5f};
    o.AddComponent<UI::Button>();
    SceneObject& textObject = engine.CreateObject("Label", &o);
    auto& textRect = textObject.AddComponent<UI::RectTransform>();
    textRect.sizeDelta = {110, 40};
    AddLabel(textObject, label, 20);
    return o;
}

}  // namespace

void LanguageButtons::Update() {
    if (!Input::GetKeyDown(Key::L) || !switcher || !KeyIsOurs()) return;
    // The key presses the button that is shown, and like a click it does nothing while that
    // button ignores the viewer after a switch.
    if (Usable(toLang2, switcher->ToLang2BtnRaycastImage)) {
        toLang2->Press();
    } else if (Usable(toLang1, switcher->ToLang1BtnRaycastImage)) {
        toLang1->Press();
    }
}

void LanguageButtons::OnExperienceLoaded(const std::string& experienceName) {
    if (group && switcher) group->SetActive(switcher->FindTour(experienceName) != nullptr);
}

PlayerLanguages BuildPlayerLanguages(Engine& engine, const PlayerSettings& settings, SceneObject& playerCanvas) {
    PlayerLanguages languages;
    if (settings.languageTours.empty()) return languages;

    // Below the map button in the upper left corner; hidden until a tour of the table loads.
    SceneObject& group = engine.CreateObject("LanguageButtons", &playerCanvas);
    auto& groupRect = group.AddComponent<UI::RectTransform>();
    groupRect.anchorMin = groupRect.anchorMax = groupRect.pivot = {0, 1};
    groupRect.anchoredPosition = {16, -68};
    groupRect.sizeDelta = {110, 44};
    group.SetActive(false);
    SceneObject& toLang1 = MakeButton(engine, group, "ToLanguage1Button", settings.language1Label);
    SceneObject& toLang2 = MakeButton(engine, group, "ToLanguage2Button", settings.language2Label);
    toLang1.SetActive(false);

    SceneObject& switchObject = engine.CreateObject("LanguageSwitcher");
    switchObject.SetActive(false);
    auto& switcher = switchObject.AddComponent<Player::LanguageSwitcher>();
    // Watching language 1, the way to language 2 is shown, and the other way round.
    switcher.BinarLang1Objects = {&toLang2};
    switcher.BinarLang2Objects = {&toLang1};
    switcher.ToLang1BtnRaycastImage = toLang1.GetComponent<UI::Image>();
    switcher.ToLang2BtnRaycastImage = toLang2.GetComponent<UI::Image>();
    for (const PlayerSettings::LanguageTour& tour : settings.languageTours) {
        switcher.experienceInnerExperienceNamesConnections.push_back({tour.name, tour.l1, tour.l2, {}});
    }
    auto& buttons = switchObject.AddComponent<LanguageButtons>();
    buttons.switcher = &switcher;
    buttons.group = &group;
    buttons.toLang1 = toLang1.GetComponent<UI::Button>();
    buttons.toLang2 = toLang2.GetComponent<UI::Button>();
    switchObject.SetActive(true);

    Ref<Player::LanguageSwitcher> s(&switcher);
    toLang1.GetComponent<UI::Button>()->onClick.Add([s] {
        if (s) s->OnChooseBinarLang1();
    });
    toLang2.GetComponent<UI::Button>()->onClick.Add([s] {
        if (s) s->OnChooseBinarLang2();
    });

    languages.switcher = &switcher;
    languages.buttons = &buttons;
    languages.group = &group;
    languages.toLang1Button = &toLang1;
    languages.toLang2Button = &toLang2;
    return languages;
}

void ConnectPlayerLanguages(PlayerLanguages& languages, Player::MainController& main) {
    if (!languages.buttons) return;
    Ref<LanguageButtons> buttons(languages.buttons);
    main.onExperienceLoaded.Add([buttons](const std::string& name) {
        if (buttons) buttons->OnExperienceLoaded(name);
    });
}

}  // namespace Lumo::App
