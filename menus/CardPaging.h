// CardPaging: the pages of a list of cards, shared by the experience list and the liked-video
// list. Build takes the cards (already sorted) and makes one numbered page button per page;
// ShowPage moves the cards of one page into the list container and every other card into the
// container that keeps them out of view, marks the page's button and moves the scrollbar.
//
// The page of the cards is worked out so that nothing divides by zero or reaches past the
// list: no cards show the empty card, one page has no scrollbar travel, a page beyond the last
// shows the last (with a warning), a page below the first shows the first, and a card that
// was destroyed after the pages were built is skipped.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::UI {
class GazeUIButtonWithStates;
class Scrollbar;
}  // namespace Lumo::UI

namespace Lumo::UI::Controllers {

// Builds one page button under the given parent and answers its object.
using PagingButtonTemplate = std::function<SceneObject&(SceneObject& parent)>;

// The scene-set parts of a paged list, as each list names them.
struct CardPagingParts {
    SceneObject* listParent = nullptr;
    SceneObject* inactiveParent = nullptr;
    SceneObject* emptyCard = nullptr;
    SceneObject* pagingButtonsParent = nullptr;
    const PagingButtonTemplate* pagingButtonTemplate = nullptr;
    std::string pagingButtonTextHolderName;
    Scrollbar* scrollbar = nullptr;
    int cardsPerPage = 1;
    // The liked-video list keeps its container's last child (what follows the cards) last.
    bool keepLastChildLast = false;
};

class CardPaging {
public:
    // Takes the cards in display order and builds the page buttons, whose gaze trigger calls
    // `showPage` with the page's index counted from 0. Switches paging off for one page or none.
    void Build(const CardPagingParts& parts, std::vector<SceneObject*> cards, std::function<void(int)> showPage);
    // Answers the page shown (counted from 0), or -1 when nothing could be shown.
    int ShowPage(const CardPagingParts& parts, int pageNumber, bool startCountingFromOne);
    // Shows or hides the scrollbar and the page buttons.
    void SetPagingIsActive(const CardPagingParts& parts, bool value);

    bool pagingIsActive() const { return pagingIsActive_; }
    int cardsCount() const { return cardsCount_; }
    int pagesCount() const { return pagesCount_; }
    float scrollBarSize() const { return scrollBarSize_; }
    const std::vector<Ref<SceneObject>>& cards() const { return cards_; }
    const std::vector<Ref<GazeUIButtonWithStates>>& pagingButtons() const { return pagingButtons_; }

private:
    std::vector<Ref<SceneObject>> cards_;
    std::vector<Ref<GazeUIButtonWithStates>> pagingButtons_;
    int cardsCount_ = 0;
    int pagesCount_ = 1;
    float scrollBarSize_ = 0.5f;
    bool pagingIsActive_ = true;
};

// The card components of Card on the children of `list` (children without one, and children
// marked for destruction, are skipped), in the order `less` gives, equal cards in their order
// in the list.
template <class Card, class Less>
std::vector<Card*> SortedCardsUnder(const SceneObject& list, Less less) {
    std::vector<Card*> cards;
    for (SceneObject* child : list.children()) {
        if (child->IsMarkedForDestruction())
            continue;
        if (Card* card = child->GetComponent<Card>())
            cards.push_back(card);
    }
    std::stable_sort(cards.begin(), cards.end(), [&](const Card* a, const Card* b) { return less(*a, *b); });
    return cards;
}

template <class Card>
std::vector<SceneObject*> ObjectsOf(const std::vector<Card*>& cards) {
    std::vector<SceneObject*> objects;
    for (Card* card : cards) objects.push_back(&card->gameObject());
    return objects;
}

// The warning of a list built without its list container; both lists use the same text.
inline constexpr const char* kNoListParentWarning =
    "failed to InitializeCardsAndButtons - ExperiencesListParent is null";

// Orders display names as people read them: letters without regard to case first (so "art"
// comes before "Park"), then lower case before upper case, then the bytes.
bool DisplayNameLess(const std::string& a, const std::string& b);

}  // namespace Lumo::UI::Controllers
