/*
 * Turns a language choice into a note of the playing video set, a load request and a change of
 * visible scene objects. The load's result arrives at the main controller, which reads the noted
 * keys, so the note must be written before the load is requested. The index mode takes its path
 * straight from a list; the two-language mode looks the current experience up by name and goes no
 * further than the home buttons when the table has no file for it.
 */
#include "player/LanguageSwitcher.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

constexpr const char* kExperienceKey = "LangSwitchExperienceName";
constexpr const char* kVideoSetKey = "LangSwitchInitVideoSetID";

void SetActive(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

void LoadExperience(const std::string& path) {
    if (MainController* main = MainController::instance()) {
        main->LoadExperience(path);
    } else {
        Log::Warning("LanguageSwitcher: no main controller to load " + path);
    }
}

}  // namespace

// Both keys are written or removed together, so a set ID is not left beside another experience's
// name.
void LanguageSwitcher::NoteCurrentSet(const std::string& experienceKey) {
    IO::Preferences& prefs = IO::Preferences::Current();
    MultiMediaController* media = MultiMediaController::instance();
    const VideoSet* set = media && media->currentExperience ? media->currentExperience->CurrentSet() : nullptr;
    if (!set) {
        prefs.DeleteKey(kExperienceKey);
        prefs.DeleteKey(kVideoSetKey);
        return;
    }
    prefs.SetString(kExperienceKey, experienceKey);
    prefs.SetInt(kVideoSetKey, set->videoID);
}

void LanguageSwitcher::OnChooseLanguage(int langIndex) {
    // Negative values are rejected before the cast, since -1 as size_t would become a huge index.
    if (langIndex < 0 || static_cast<size_t>(langIndex) >= expereincesOnDifferentLangs.size()) {
        Log::Warning("LanguageSwitcher->OnChooseLanguage: no experience for language index " +
                     std::to_string(langIndex));
        return;
    }
    const std::string path = expereincesOnDifferentLangs[static_cast<size_t>(langIndex)];
    NoteCurrentSet(path);
    LoadExperience(path);
    // Entries are applied in order, so an object listed under several indexes ends as the last
    // entry that lists it says.
    for (const IndexedObjectArray& entry : LanguagesCustomObjects) {
        SetActive(entry.values, entry.index == langIndex);
    }
}

void LanguageSwitcher::OnChooseBinarLang1() { OnChooseBinarLang(true); }

void LanguageSwitcher::OnChooseBinarLang2() { OnChooseBinarLang(false); }

const LanguageSwitcher::LangTristring* LanguageSwitcher::FindTour(const std::string& experienceName) const {
    if (experienceName.empty()) return nullptr;
    const LangTristring* found = nullptr;
    // No early exit, so a later entry of the same name replaces an earlier one. The result points
    // into the table and is good only until the table changes.
    for (const LangTristring& entry : experienceInnerExperienceNamesConnections) {
        if (entry.name == experienceName) found = &entry;
    }
    return found;
}

void LanguageSwitcher::OnChooseBinarLang(bool toLang1) {
    MultiMediaController* media = MultiMediaController::instance();
    const std::string currentName = media && media->currentExperience ? media->currentExperience->name : std::string();

    // The home buttons follow the chosen language whether or not the current tour has a
    // version in it.
    for (const LangTristring& entry : experienceInnerExperienceNamesConnections) {
        if (!entry.LoadBtn) continue;
        const std::string& file = toLang1 ? entry.l1 : entry.l2;
        // A std::exception from one button is logged here, so the remaining buttons and the switch
        // itself still go ahead.
        try {
            entry.LoadBtn(file);
        } catch (const std::exception& e) {
            StatusTextView::LogException(e);
        }
    }
    const LangTristring* tour = FindTour(currentName);
    if (!tour) return;
    const std::string path = toLang1 ? tour->l1 : tour->l2;
    if (path.empty()) return;

    NoteCurrentSet(currentName);
    LoadExperience(path);
    // Hiding comes first, so an object listed for both languages ends up visible.
    SetActive(toLang1 ? BinarLang2Objects : BinarLang1Objects, false);
    SetActive(toLang1 ? BinarLang1Objects : BinarLang2Objects, true);

    // The button back to the other language ignores the viewer for a while, so a second tap
    // on the same spot does not switch straight back.
    const Ref<UI::Graphic>& picture = toLang1 ? ToLang2BtnRaycastImage : ToLang1BtnRaycastImage;
    if (!picture) return;
    picture->raycastTarget = false;
    const std::string name = toLang1 ? "ReactivateToLang2Btn" : "ReactivateToLang1Btn";
    // A timer pending from an earlier switch would end the wait too soon. With a wait of 2,
    // switches the same way at seconds 0 and 1.5 reactivate the button at 3.5, not at 2.
    CancelInvoke(name);
    Invoke(name, BilangBtnReactivationWaitTime, [picture] {
        if (picture) picture->raycastTarget = true;
    });
}

}  // namespace Lumo::Player
