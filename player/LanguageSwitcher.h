// LanguageSwitcher: reopens the current tour in another language and continues at the video
// set the viewer was watching.
//
// A tour may exist as several experience files, one per language. A choice notes the current
// experience and set under "LangSwitchExperienceName" and "LangSwitchInitVideoSetID", asks the
// main controller to load the other file (which reads the two keys once the file has loaded and
// starts at the noted set when the name matches), and shows the scene objects of the chosen
// language. Two modes: a list of files chosen by language index (OnChooseLanguage), and a
// two-language switch (OnChooseBinarLang1/2) driven by a table that pairs each tour, by its
// experience name, with its two files; both files of a pair carry the same experience name, so
// the noted set is always found.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Graphic;
}

namespace Lumo {

// Per language index, the scene objects shown only for that language.
struct IndexedObjectArray {
    int index = 0;
    std::vector<Ref<SceneObject>> values;
};

}  // namespace Lumo

namespace Lumo::Player {

class LanguageSwitcher : public Component {
public:
    // One tour of the two-language switch: its experience name (the same in both files) and
    // the paths of its two files.
    struct LangTristring {
        std::string name;
        std::string l1;
        std::string l2;
        // The home menu's button for the tour, told which file to load; empty when there is none.
        std::function<void(const std::string& experiencePath)> LoadBtn;
    };

    std::vector<std::string> expereincesOnDifferentLangs;
    std::vector<IndexedObjectArray> LanguagesCustomObjects;
    std::vector<Ref<SceneObject>> BinarLang1Objects;
    std::vector<Ref<SceneObject>> BinarLang2Objects;
    Ref<UI::Graphic> ToLang1BtnRaycastImage;
    Ref<UI::Graphic> ToLang2BtnRaycastImage;
    float BilangBtnReactivationWaitTime = 2;
    std::vector<LangTristring> experienceInnerExperienceNamesConnections;

    void OnChooseLanguage(int langIndex);
    void OnChooseBinarLang1();
    void OnChooseBinarLang2();

    // The pair table's entry for that experience name (the last one that names it), or null.
    const LangTristring* FindTour(const std::string& experienceName) const;

private:
    void OnChooseBinarLang(bool toLang1);
    // Notes the current set under the two keys. Without a current experience or set nothing is
    // noted and keys left by an earlier choice are removed, so the load starts at its first set.
    void NoteCurrentSet(const std::string& experienceKey);
};

}  // namespace Lumo::Player
