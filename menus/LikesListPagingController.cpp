/*
 * Feeds the liked-video cards to a shared paging helper and shows one page at a time. BuildPages
 * collects the cards under LikesListParent, sorts them by display name, hands them to paging_ with
 * a callback for page turns and ends on page 0. Parts describes the scene objects afresh for each
 * paging call, so changed references are picked up.
 */
#include "menus/LikesListPagingController.h"

#include "menus/ExperienceCards.h"
#include "platform/core/Log.h"
#include "platform/ui/Scrollbar.h"

namespace Lumo::UI::Controllers {

CardPagingParts LikesListPagingController::Parts() const {
    return {.listParent = LikesListParent.Get(),
            .inactiveParent = InactiveLikesParent.Get(),
            .emptyCard = EmptyLikeCard.Get(),
            .pagingButtonsParent = PagingButtonsParent.Get(),
            .pagingButtonTemplate = &PagingButtonPrefab,
            .pagingButtonTextHolderName = PagingButtonTextHolderName,
            .scrollbar = Scrollbar.Get(),
            .cardsPerPage = CardsPerPage,
            .keepLastChildLast = true};
}

void LikesListPagingController::Awake() { BuildPages(); }

void LikesListPagingController::Rebuild() {
    // The cards of other pages wait in the inactive container; they are cards of the list all the same.
    if (LikesListParent) {
        // BuildPages searches LikesListParent alone, so a card left in another container would
        // drop out of the rebuilt list.
        for (const Ref<SceneObject>& card : paging_.cards()) {
            if (card && !card->IsMarkedForDestruction() && card->parent() != LikesListParent.Get())
                card->SetParent(LikesListParent.Get());
        }
    }
    SetPagingIsActive(true);
    BuildPages();
}

void LikesListPagingController::BuildPages() {
    if (!LikesListParent) {
        Log::Warning(kNoListParentWarning);
        return;
    }
    const auto cards = SortedCardsUnder<LikesListElement>(
        *LikesListParent, [](const LikesListElement& a, const LikesListElement& b) {
            return DisplayNameLess(a.ExperienceDisplayName, b.ExperienceDisplayName);
        });
    elements_.assign(cards.begin(), cards.end());
    // The callback holds a Ref instead of a bare this, so a page turn after the component is gone
    // does nothing.
    Ref<LikesListPagingController> self(this);
    paging_.Build(Parts(), ObjectsOf(cards), [self](int page) {
        if (self)
            self->ShowPage(page, false);
    });
    ShowPage(0, false);
}

void LikesListPagingController::OnEnable() { ShowPage(0, false); }

void LikesListPagingController::ShowPage(int pageNumber, bool StartCountingFromOne) {
    shownPage_ = paging_.ShowPage(Parts(), pageNumber, StartCountingFromOne);
}

}  // namespace Lumo::UI::Controllers
