// ExperiencesListPagingController: the home menu's pages of experience cards, turned with
// numbered gaze buttons. The cards are the children of ExperiencesListParent when the
// component wakes, ordered by their status (in the enum's order) and then by display name;
// cards added later are not paged. Enabling the component shows the first page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/CardPaging.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class ExperiencesListElement;
}

namespace Lumo::UI::Controllers {

class ExperiencesListPagingController : public Component {
public:
    Ref<SceneObject> ExperiencesListParent;
    Ref<SceneObject> InactiveExperiencesParent;
    Ref<SceneObject> EmptyExperienceCard;
    Ref<SceneObject> PagingButtonsParent;
    PagingButtonTemplate PagingButtonPrefab;
    std::string PagingButtonTextHolderName = "Text";
    Ref<UI::Scrollbar> Scrollbar;
    std::int32_t CardsPerPage = 3;

    void Awake() override;
    void OnEnable() override;

    void ShowPage(int pageNumber, bool StartCountingFromOne);
    bool PagingIsActive() const { return paging_.pagingIsActive(); }
    void SetPagingIsActive(bool value) { paging_.SetPagingIsActive(Parts(), value); }

    const std::vector<Ref<SceneObject>>& ExperienceCards() const { return paging_.cards(); }
    const std::vector<Ref<GazeUIButtonWithStates>>& PagingButtons() const { return paging_.pagingButtons(); }
    const std::vector<Ref<ExperiencesListElement>>& experiencesListElements() const { return elements_; }
    int ExperienceCardsCount() const { return paging_.cardsCount(); }
    int PagesCount() const { return paging_.pagesCount(); }
    float ScrollBarSize() const { return paging_.scrollBarSize(); }
    // The page shown last, counted from 0; -1 before any.
    int ShownPage() const { return shownPage_; }

private:
    CardPagingParts Parts() const;

    CardPaging paging_;
    std::vector<Ref<ExperiencesListElement>> elements_;
    int shownPage_ = -1;
};

}  // namespace Lumo::UI::Controllers
