/*
 * Builds the dock's buttons from the picked experience sets or from the saved configuration, as
 * ReadPlpl decides, and gives them their pictures and names. Create keeps a fixed order: spawn,
 * collect the row, fill it, then set up the weights, since each step works on the result of the
 * one before. Both ways of filling end by handing the middle button's experience to the main
 * controller.
 */
#include "menus/docks/DynamicMacDockStyleButtonsController.h"

#include <exception>

#include "content/SettingsManager.h"
#include "menus/docks/ExperienceButtonFill.h"
#include "platform/core/Log.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

// A null sprite clears the picture, while an object without an Image is left alone.
void ShowOn(SceneObject* object, const std::shared_ptr<UI::Sprite>& sprite) {
    if (object == nullptr)
        return;
    if (UI::Image* image = object->GetComponent<UI::Image>())
        image->sprite = sprite;
}

}  // namespace

void DynamicMacDockStyleButtonsController::Create() {
    // With ReadPlpl set, the buttons come from the saved configuration whatever
    // SpawnExperienceButtonsDynamically says. With both off nothing is spawned, and the buttons
    // already in the scene are collected and filled.
    if (SpawnExperienceButtonsDynamically) {
        if (ReadPlpl)
            SpawnExperienceButtonsFromSavedConfig();
        else
            SpawnExperienceButtonsFromConfigInfoFile();
    } else if (ReadPlpl) {
        SpawnExperienceButtonsFromSavedConfig();
    }
    CollectButtons();
    if (ReadPlpl)
        FillButtonsFromSavedConfig();
    else
        FillButtons();
    InitializeWeights();
}

void DynamicMacDockStyleButtonsController::SpawnExperienceButtonsFromConfigInfoFile() {
    // Without a result the existing buttons stay; a result holding an empty list removes them all.
    if (const std::optional<std::vector<ExperienceSet>> sets = PickedExperienceSets())
        ReplaceButtons(*sets, false);
}

void DynamicMacDockStyleButtonsController::SpawnExperienceButtonsFromSavedConfig() {
    const std::optional<PlaylistOfPlaylists> saved =
        SettingsManager::N_ReadPlplFromConfig(SettingsManager::kDefaultConfigFile);
    if (!saved)
        return;
    // FillButtonsFromSavedConfig compares button names with this one to find the main experience,
    // so it has to be set before the row is filled.
    if (MainController* main = MainController::instance())
        main->defaulExperienceFilename = saved->MainExperience;
    std::vector<ExperienceSet> sets;
    // The lists are joined into one row in their saved order, and a set that appears in two lists
    // gets two buttons.
    for (const ListOfExperienceSets& list : saved->SelectedPlExp.listOfValues)
        sets.insert(sets.end(), list.List().begin(), list.List().end());
    ReplaceButtons(sets, true);
}

bool DynamicMacDockStyleButtonsController::ReplaceButtons(const std::vector<ExperienceSet>& sets,
                                                          bool fromSavedConfig) {
    SceneObject* container = experienceButtonsParent.Get();
    if (container == nullptr || !experienceButtonTemplate) {
        Log::Error("The experience dock on '" + gameObject().name() + "' has no button container or template");
        return false;
    }
    buttonsCount = static_cast<int>(sets.size());
    // Out of the container first, so the row read next has only the new buttons.
    const std::vector<SceneObject*> old = container->children();
    // Walks a copy of the child list, because SetParent(nullptr) takes children out of the
    // container during the loop.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->SetParent(nullptr);
        (*it)->Destroy();
    }
    for (const ExperienceSet& set : sets) {
        SceneObject& object = experienceButtonTemplate(*container);
        LoadExperienceButton* button = object.GetComponent<LoadExperienceButton>();
        if (button == nullptr) {
            Log::Error("The experience dock's button template made '" + object.name() +
                       "' without a LoadExperienceButton");
            continue;
        }
        button->experienceName = set.name;
        // The saved icon and display name are stored on the button so that
        // FillButtonsFromSavedConfig can prefer them to those of the cached experience.
        if (fromSavedConfig) {
            object.SetName(set.name);
            button->experienceIconUrl = set.iconURL;
            button->experienceDisplayName = set.displayName;
        }
    }
    return true;
}

void DynamicMacDockStyleButtonsController::FillButtons() {
    for (const Ref<LoadExperienceButton>& ref : buttonLEBScript) {
        if (LoadExperienceButton* button = ref.Get())
            FillFromCache(*button, dcController.Get());
    }
    PointMainControllerAtMiddleButton();
}

void DynamicMacDockStyleButtonsController::FillButtonsFromSavedConfig() {
    const MainController* main = MainController::instance();
    for (const Ref<LoadExperienceButton>& ref : buttonLEBScript) {
        LoadExperienceButton* button = ref.Get();
        if (button == nullptr)
            continue;
        // Without a cached experience the button is not initiated here and does not supply the
        // menu picture either.
        const std::optional<Experience> experience = ReadCachedExperience(button->experienceName);
        if (!experience)
            continue;
        const std::string& iconUrl =
            button->experienceIconUrl.empty() ? experience->iconURL : button->experienceIconUrl;
        std::shared_ptr<Media::Texture> texture = CachedPicture(iconUrl);
        // A saved display name that is empty or literally "experience" counts as none and gives
        // way to the cached experience's name; any other text is kept.
        const bool ownName = button->experienceDisplayName.empty() || button->experienceDisplayName == "experience";
        button->Initiate(texture, ownName ? experience->name : button->experienceDisplayName, dcController.Get());
        // Past this point only a button of the main experience continues, and it decides the menu
        // and portal pictures.
        if (main == nullptr || button->experienceName != main->defaulExperienceFilename)
            continue;
        if (useRawImage) {
            // A missing texture yields a null sprite, which clears an earlier picture instead of
            // leaving it on show.
            const auto sprite = texture ? UI::Sprite::Create(texture, experience->name) : nullptr;
            if (UI::Image* menu = menuButtonRawImage.Get())
                menu->sprite = sprite;
            ShowOn(additionalPortalImage.Get(), sprite);
        } else {
            if (UI::Image* menu = menuButtonImage.Get())
                menu->sprite = nullptr;
            ShowOn(additionalPortalImage.Get(), nullptr);
        }
    }
    PointMainControllerAtMiddleButton();
}

void DynamicMacDockStyleButtonsController::PointMainControllerAtMiddleButton() {
    MainController* main = MainController::instance();
    if (main == nullptr || buttonsCount <= 0)
        return;
    // In an even row this is the later of the two middle buttons: 4 buttons give index 2, as do 5.
    // The check below covers a row shorter than buttonsCount.
    const size_t middle = static_cast<size_t>(buttonsCount / 2);
    if (middle < buttonLEBScript.size()) {
        if (const LoadExperienceButton* button = buttonLEBScript[middle].Get())
            main->experiencePath = button->experienceName;
    }
}

// The base class handles the picture unless useRawImage is set; then the loaded button's texture
// goes to menuButtonRawImage, and a button without a texture clears it.
void DynamicMacDockStyleButtonsController::ShowLoadedPicture(LoadExperienceButton& loaded) {
    if (!useRawImage) {
        MacDockStyleButtonsController::ShowLoadedPicture(loaded);
        return;
    }
    if (UI::Image* menu = menuButtonRawImage.Get()) {
        const auto texture = loaded.RawTexture();
        menu->sprite = texture ? UI::Sprite::Create(texture, loaded.experienceName) : nullptr;
    }
}

}  // namespace Lumo::Player
