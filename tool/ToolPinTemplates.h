// The tool's pin templates by kind and look, the three catalogues that hold them in the scene,
// and the look inventories that fill the right-click menu's grids with one button per look.
//
// A template builds an inactive pin view object (the pins controller sets its pin and
// activates it) and carries the icon its look button shows. BuildToolPinTemplates makes the
// standard looks: two teleportation looks, an image and an audio info pin, an experience pin.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "player/pins/PinTemplate.h"

namespace Lumo::UI {
class Image;
class GridLayoutGroup;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Tool {

struct ToolPinTemplate {
    PinTemplate pin;
    std::shared_ptr<UI::Sprite> iconSprite;
    Color iconColor = Color::White();
};

class TeleportationPinsArrayForGridLayout
    : public Component,
      public Singleton<TeleportationPinsArrayForGridLayout, SingletonPolicy::FirstLives> {
public:
    std::vector<ToolPinTemplate> teleportationPins;
    void Awake() override;
};

class InfoPinsArrayForGridLayout : public Component,
                                   public Singleton<InfoPinsArrayForGridLayout, SingletonPolicy::FirstLives> {
public:
    std::vector<ToolPinTemplate> infoPins;
    void Awake() override;
};

class ExperiencePinsArrayForGridLayout
    : public Component,
      public Singleton<ExperiencePinsArrayForGridLayout, SingletonPolicy::FirstLives> {
public:
    std::vector<ToolPinTemplate> experiencePins;
    void Awake() override;
};

// The templates of a kind from its catalogue; null for a kind other than 0, 1 or 2 (an empty
// list when the catalogue is missing).
const std::vector<ToolPinTemplate>* ToolPinTemplatesOfKind(int kind);

struct ToolPinTemplateSet {
    std::vector<ToolPinTemplate> teleportation;
    std::vector<ToolPinTemplate> info;
    std::vector<ToolPinTemplate> experience;
};

struct ToolPinTemplateOptions {
    // Canvas units per world unit are 1 / canvasScale.
    float canvasScale = 0.1f;
    float pinSize = 100;
    float infoImageWidth = 300;
};

ToolPinTemplateSet BuildToolPinTemplates(const ToolPinTemplateOptions& options = {});

// One item of a look inventory: the picture and colour of a template's icon.
struct SpriteItems {
    std::shared_ptr<UI::Sprite> iconSprite;
    Color iconColor = Color::White();
};

// A look button; `kind` is the kind it chooses (-1 for the plain InventoryButton, which only
// sets the look).
class PinsInventoryButton : public Component {
public:
    Ref<UI::Image> myIcon;
    int kind = -1;

    int PinIndex() const { return pinIndex_; }
    // A value below 0 or past the templates of its kind becomes 0.
    void SetPinIndex(int index);
    void SetIcon(std::shared_ptr<UI::Sprite> sprite);
    void SetColor(Color color);
    void OnClickEnter();

private:
    int pinIndex_ = 0;
};

// Fills its grid with one look button per template of its kind when it starts.
class PinsInventoryController : public Component {
public:
    int kind = 0;
    // Builds one look button under the grid (the engine has no cloning, so the template is a
    // function).
    std::function<PinsInventoryButton*(SceneObject& grid)> buttonTemplate;
    Ref<UI::GridLayoutGroup> gridGroup;
    std::vector<SpriteItems> gridInventory;

    void Start() override;
    const std::vector<Ref<PinsInventoryButton>>& Buttons() const { return buttons_; }

private:
    std::vector<Ref<PinsInventoryButton>> buttons_;
};

}  // namespace Lumo::Tool
