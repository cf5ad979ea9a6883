/*
 * Connects the scene's experience cards to the shared CardPaging. Awake sorts the cards and builds
 * the pages, and must run before OnEnable shows the first one. Page buttons come back through
 * ShowPage, which records the page that was really shown.
 */
#include "menus/ExperiencesListPagingController.h"

#include "menus/ExperienceCards.h"
#include "platform/core/Log.h"
#include "platform/ui/Scrollbar.h"

namespace Lumo::UI::Controllers {

CardPagingParts ExperiencesListPagingController::Parts() const {
    // Built afresh for each call, so the plain pointers reflect what the references hold at that
    // moment and are not kept.
    return {.listParent = ExperiencesListParent.Get(),
            .inactiveParent = InactiveExperiencesParent.Get(),
            .emptyCard = EmptyExperienceCard.Get(),
            .pagingButtonsParent = PagingButtonsParent.Get(),
            .pagingButtonTemplate = &PagingButtonPrefab,
            .pagingButtonTextHolderName = PagingButtonTextHolderName,
            .scrollbar = Scrollbar.Get(),
            .cardsPerPage = CardsPerPage,
            .keepLastChildLast = false};
}

void ExperiencesListPagingController::Awake() {
    if (!ExperiencesListParent) {
        Log::Warning(kNoListParentWarning);
        return;
    }
    const auto cards = SortedCardsUnder<ExperiencesListElement>(
        *ExperiencesListParent, [](const ExperiencesListElement& a, const ExperiencesListElement& b) {
            // Status decides before the name: a downloaded "Zoo" comes before a locked "Art".
            if (a.status != b.status)
                return a.status < b.status;
            return DisplayNameLess(a.ExperienceDisplayName, b.ExperienceDisplayName);
        });
    // Filled from the same sorted list as the pages, so both vectors match index by index.
    elements_.assign(cards.begin(), cards.end());
    // The buttons can outlive this component, so their callback holds a reference it can test
    // instead of a bare this.
    Ref<ExperiencesListPagingController> self(this);
    paging_.Build(Parts(), ObjectsOf(cards), [self](int page) {
        if (self)
            self->ShowPage(page, false);
    });
}

void ExperiencesListPagingController::OnEnable() { ShowPage(0, false); }

void ExperiencesListPagingController::ShowPage(int pageNumber, bool StartCountingFromOne) {
    // Keeps the corrected page, not the requested one; -1 means no card page could be shown.
    shownPage_ = paging_.ShowPage(Parts(), pageNumber, StartCountingFromOne);
}

}  // namespace Lumo::UI::Controllers
