// The tool's pin menus. The right-click menu chooses the kind and look of the pins the next
// left clicks add; the three left-click menus edit one pin each (teleportation, info,
// experience). All of them float in the scene, at the depth of the pins, turned to the camera.
//
// A left-click menu is closed → open for one pin → closed (the same pin clicked again, the pin
// dragged, removed, retargeted or its target loaded, Escape, or any rebuild of the pins). It
// names its pin by pinID; the view it opened from is a weak handle that turns null when the
// pins are rebuilt. One of each menu lives per scene (a later one destroys its own object).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Button;
class Dropdown;
class InputField;
class Slider;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolGazableBase;
class ToolInfoController;

// Places a menu object at a world point, turned so that its front faces the main camera.
void PlaceFacingCamera(SceneObject& menu, Vector3 worldPoint);

class ToolRightClickMenuController : public Component,
                                     public Singleton<ToolRightClickMenuController, SingletonPolicy::FirstLives> {
public:
    Ref<SceneObject> menu;
    int selectPinType = 0;
    int tempSelectedPinType = 0;
    int selectPinTypeIndex = 0;
    Ref<SceneObject> menuReverser;
    Ref<SceneObject> pinButton;
    Ref<SceneObject> infoButton;
    Ref<SceneObject> experienceButton;
    Ref<SceneObject> teleportationPinsGridLayout;
    Ref<SceneObject> infoPinsGridLayout;
    Ref<SceneObject> experiencePinsGridLayout;

    void Awake() override;
    void Start() override { HideMenu(); }

    // Shows the menu at the click (or hides it when it is shown).
    void ShowMenu(Vector3 menuScreenPosition);
    void HideMenu();
    bool IsShown() const;
    void ShowHideMenuReverser(bool option);
    // Resets the menu to its kinds and hides it: the choice is made.
    void OnClickPinsButton();
    void OnTeleportationPinsGridLayoutSelected(int option) { ShowGrid(option); }
    void OnInfoPinsGridLayoutSelected(int option) { ShowGrid(option); }
    void OnExperiencePinsGridLayoutSelected(int option) { ShowGrid(option); }
    void OnClickBackToPinsGrid(int checker);

private:
    void ShowGrid(int kind);
    void Reset();
};

// What the three left-click menus share.
class ToolGazableMenuController : public Component {
public:
    Ref<SceneObject> gazableMenu;
    Ref<ToolGazableBase> curToolGazableView;

    void Start() override { HideMenu(); }
    virtual void ToggleMenu(ToolGazableBase& gazableView, bool isInfoAudioPin);
    virtual void HideMenu();
    virtual void OnClickRemoveGazable();

    bool IsOpen() const;
    // The pin whose menu is open; 0 with none.
    std::int32_t OpenPinID() const { return IsOpen() ? pinID_ : 0; }

protected:
    std::int32_t pinID_ = 0;
};

class ToolLeftClickPinMenuController
    : public ToolGazableMenuController,
      public Singleton<ToolLeftClickPinMenuController, SingletonPolicy::FirstLives> {
public:
    Ref<UI::Dropdown> pinMenuDropdown;
    Ref<UI::InputField> customTextInputField;
    Ref<UI::Slider> pinImageScaleSlider;
    Ref<SceneObject> dropDownButton;
    Ref<SceneObject> inputFieldButton;
    Ref<SceneObject> pinSizeButton;
    Ref<SceneObject> reverser;
    Ref<SceneObject> teleportationPinsSizeInventoryManu;
    // The label of the set being shown (the video entries editor's running-video text).
    Ref<UI::Text> runningVideoText;

    void Awake() override;
    void ToggleMenu(ToolGazableBase& gazableView, bool isInfoAudioPin) override;
    void HideMenu() override;

    void UpdateDropdown();
    void OnClickLoadPin();
    void OnTranistionToChanged(int transitionToOption);
    void OnEnteredCustomText(const std::string& customText);
    void OnScaleSliderChange(float newScale);
    void OnClickChangePinSize();
    void OnClickBackToTeleportationGrid();
    void OnChangePinSize(int option);
};

class ToolLeftClickInfoMenuController
    : public ToolGazableMenuController,
      public Singleton<ToolLeftClickInfoMenuController, SingletonPolicy::FirstLives> {
public:
    Ref<UI::Text> loadText;
    Ref<SceneObject> infoPinItems;
    Ref<SceneObject> infoAudioPinItems;
    Ref<UI::Slider> infoImageScaleSlider;
    // The next audio click starts playback.
    bool option = true;

    void Awake() override;
    void ToggleMenu(ToolGazableBase& gazableView, bool isInfoAudioPin) override;
    void HideMenu() override;
    void OnClickRemoveGazable() override;

    void OnClickChangeExpandDirection(int dir);
    void OnClickToggleTransparency();
    void OnScaleSliderChange(float newScale);
    void OnClickLoadAudio();

private:
    ToolInfoController* InfoView() const;
};

class ToolLeftClickExperienceMenuController
    : public ToolGazableMenuController,
      public Singleton<ToolLeftClickExperienceMenuController, SingletonPolicy::FirstLives> {
public:
    void Awake() override;
    void HideMenu() override;
    void OnClickRemoveGazable() override;
};

// The exit button.
class ToolShowHideMenuController : public Component {
public:
    void ExitAPP();
};

}  // namespace Lumo::Tool
