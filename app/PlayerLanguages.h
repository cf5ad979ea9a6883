// The language switch of the player scene: for tours that exist in two languages, a button in
// the upper left that reopens the tour in the other language at the set being watched, and the
// L key that presses it.
//
// BuildPlayerLanguages makes the switch (Player::LanguageSwitcher in its two-language mode, with
// the settings' pair table) and its two buttons, "to language 2" shown first. The buttons show
// only while the loaded experience is one of the table's tours; each choice swaps them, and
// the button back ignores the viewer for the switch's reactivation time.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {
class LanguageSwitcher;
class MainController;
}  // namespace Lumo::Player
namespace Lumo::UI {
class Button;
class Graphic;
}  // namespace Lumo::UI

namespace Lumo::App {

// Shows the language buttons for tours of the pair table, and lets the L key press the one shown.
class LanguageButtons : public Component {
public:
    Ref<Player::LanguageSwitcher> switcher;
    // Holds both buttons; shown while the loaded tour has a version in the other language.
    Ref<SceneObject> group;
    Ref<UI::Button> toLang1;
    Ref<UI::Button> toLang2;

    void Update() override;
    void OnExperienceLoaded(const std::string& experienceName);
};

struct PlayerLanguages {
    Player::LanguageSwitcher* switcher = nullptr;
    LanguageButtons* buttons = nullptr;
    SceneObject* group = nullptr;
    SceneObject* toLang1Button = nullptr;
    SceneObject* toLang2Button = nullptr;
};

// Builds the switch and its buttons on the player's canvas; without tours in the settings it
// builds nothing.
PlayerLanguages BuildPlayerLanguages(Engine& engine, const PlayerSettings& settings, SceneObject& playerCanvas);
// Lets the buttons follow the loaded experience.
void ConnectPlayerLanguages(PlayerLanguages& languages, Player::MainController& main);

}  // namespace Lumo::App
