// LikesListPagingController: the home menu's pages of liked-video cards, turned with numbered
// gaze buttons. The cards are the children of LikesListParent when the component wakes,
// ordered by experience display name; cards added later are not paged until Rebuild. The
// first page is shown once the pages are built and again whenever the component is enabled.
// Whatever follows the cards in the list container (its last child that is no card) stays
// after them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/CardPaging.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class LikesListElement;
}

namespace Lumo::UI::Controllers {

class LikesListPagingController : public Component {
public:
    Ref<SceneObject> LikesListParent;
    Ref<SceneObject> InactiveLikesParent;
    Ref<SceneObject> EmptyLikeCard;
    Ref<SceneObject> PagingButtonsParent;
    PagingButtonTemplate PagingButtonPrefab;
    std::string PagingButtonTextHolderName = "Text";
    Ref<UI::Scrollbar> Scrollbar;
    std::int32_t CardsPerPage = 3;

    void Awake() override;
    void OnEnable() override;

    void ShowPage(int pageNumber, bool StartCountingFromOne);
    // Builds the pages again as when the component was created, from the cards of the last build
    // (those not marked for destruction) and any card added to LikesListParent since, and shows
    // the first page. The paging controls show again unless the new cards fit one page.
    void Rebuild();
    bool PagingIsActive() const { return paging_.pagingIsActive(); }
    void SetPagingIsActive(bool value) { paging_.SetPagingIsActive(Parts(), value); }

    const std::vector<Ref<SceneObject>>& LikesCards() const { return paging_.cards(); }
    const std::vector<Ref<GazeUIButtonWithStates>>& PagingButtons() const { return paging_.pagingButtons(); }
    const std::vector<Ref<LikesListElement>>& LikesListElements() const { return elements_; }
    int LikesCardsCount() const { return paging_.cardsCount(); }
    int PagesCount() const { return paging_.pagesCount(); }
    float ScrollBarSize() const { return paging_.scrollBarSize(); }
    // The page shown last, counted from 0; -1 before any.
    int ShownPage() const { return shownPage_; }

private:
    CardPagingParts Parts() const;
    void BuildPages();

    CardPaging paging_;
    std::vector<Ref<LikesListElement>> elements_;
    int shownPage_ = -1;
};

}  // namespace Lumo::UI::Controllers
