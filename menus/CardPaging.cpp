/*
 * Splits a sorted list of cards into pages and shows one page at a time by moving cards between
 * two containers. Build has to come first: it stores the cards, works out the page count and makes
 * the buttons, whose gaze trigger calls back with a page index. ShowPage then reads that stored
 * state, brings the requested number into range, moves the cards and updates buttons and scrollbar
 * to match. The scene parts are passed in on each call, so both methods must get the same
 * cardsPerPage for their page arithmetic to agree.
 */
#include "menus/CardPaging.h"

#include <algorithm>
#include <cctype>

#include "gaze_ui/GazeUIButtonWithStates.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace Lumo::UI::Controllers {

namespace {

// Keeps the divisor in Build at 1 or more and makes ShowPage use the same page size, whatever the
// scene has set.
int CardsPerPage(const CardPagingParts& parts) { return std::max(1, parts.cardsPerPage); }

SceneObject* FindNamed(SceneObject& root, const std::string& name) {
    for (SceneObject* child : root.children()) {
        // The search goes depth first: a child is tested before its own descendants, and those
        // before the next sibling. The root's own name is not tested.
        if (child->name() == name)
            return child;
        if (SceneObject* found = FindNamed(*child, name))
            return found;
    }
    return nullptr;
}

void WriteNumber(SceneObject& button, const std::string& holderName, int number) {
    // An empty name or a name that is not found leaves the button without a number; it still works
    // as a page button.
    SceneObject* holder = holderName.empty() ? nullptr : FindNamed(button, holderName);
    if (!holder)
        return;
    if (Text* text = holder->GetComponent<Text>())
        text->text = std::to_string(number);
    else if (RichText* rich = holder->GetComponent<RichText>())
        rich->text = std::to_string(number);
}

// Puts the object last among the children of `parent`. Moving it to another parent and back
// is the one way to change its place among siblings.
void MoveToEnd(SceneObject& object, SceneObject& parent, SceneObject& elsewhere) {
    if (object.parent() == &parent)
        object.SetParent(&elsewhere);
    object.SetParent(&parent);
}

}  // namespace

void CardPaging::Build(const CardPagingParts& parts, std::vector<SceneObject*> cards,
                       std::function<void(int)> showPage) {
    if (parts.cardsPerPage < 1)
        Log::Warning("CardsPerPage is " + std::to_string(parts.cardsPerPage) + ", showing 1 card per page");
    const int perPage = CardsPerPage(parts);
    cards_.assign(cards.begin(), cards.end());
    cardsCount_ = static_cast<int>(cards_.size());
    // Rounds up, so a partly filled page counts: 7 cards at 3 per page give (7 + 2) / 3 = 3 pages,
    // and no cards give (0 + 2) / 3 = 0.
    pagesCount_ = (cardsCount_ + perPage - 1) / perPage;
    // The bar's handle covers one page's share of the travel, a third for 3 pages. Zero pages get
    // the full size instead of a division by zero.
    scrollBarSize_ = pagesCount_ > 0 ? 1.0f / static_cast<float>(pagesCount_) : 1.0f;
    if (pagesCount_ <= 1)
        SetPagingIsActive(parts, false);
    if (parts.scrollbar) {
        parts.scrollbar->SetSize(scrollBarSize_);
        parts.scrollbar->numberOfSteps = pagesCount_;
    }
    if (!parts.pagingButtonsParent || !parts.pagingButtonTemplate || !*parts.pagingButtonTemplate)
        return;
    for (SceneObject* child : parts.pagingButtonsParent->children()) child->Destroy();
    pagingButtons_.clear();
    for (int i = 0; i < pagesCount_; ++i) {
        SceneObject& button = (*parts.pagingButtonTemplate)(*parts.pagingButtonsParent);
        WriteNumber(button, parts.pagingButtonTextHolderName, i + 1);
        if (auto* withStates = button.GetComponent<GazeUIButtonWithStates>()) {
            // ShowPage takes a button's position in this list as its page index, so the buttons
            // must stay in page order.
            pagingButtons_.emplace_back(withStates);
            // The callback and the index are captured by value because the trigger fires long
            // after Build has returned.
            withStates->OnTriggerGaze.Add([showPage, i] {
                if (showPage)
                    showPage(i);
            });
        }
    }
}

int CardPaging::ShowPage(const CardPagingParts& parts, int pageNumber, bool startCountingFromOne) {
    SceneObject* list = parts.listParent;
    SceneObject* inactive = parts.inactiveParent;
    if (!list || !inactive) {
        Log::Warning("Can't activate paging system since ExperiencesListParent OR InactiveExperiencesParent is null");
        return -1;
    }
    // Leaves before the range arithmetic below, which needs at least one card: with none, the
    // upper bound cardsCount_ - 1 would be below the lower bound 0.
    if (cards_.empty()) {
        SetPagingIsActive(parts, false);
        if (parts.emptyCard) {
            parts.emptyCard->SetParent(list);
            parts.emptyCard->SetActive(true);
        }
        return -1;
    }
    if (parts.emptyCard)
        parts.emptyCard->SetParent(inactive);

    // Numbers 0 and 1 both mean the first page here. The upper bound is the card count, which is
    // at least the page count, so a number that is too high still reaches the warning below: with
    // 3 pages, 4 becomes 3 and ends as page 2.
    if (startCountingFromOne)
        pageNumber = std::clamp(pageNumber - 1, 0, cardsCount_);
    if (pageNumber >= pagesCount_) {
        Log::Warning("Cannot Display page " + std::to_string(pageNumber) + " since there are only " +
                     std::to_string(pagesCount_) + " pages, Displaying the last page");
        pageNumber = pagesCount_ - 1;
    }
    pageNumber = std::max(pageNumber, 0);
    const int perPage = CardsPerPage(parts);
    // With 7 cards at 3 per page, page 2 starts at card 6, and its end is cut from 9 to 7, so it
    // shows one card.
    const int first = std::clamp(pageNumber * perPage, 0, cardsCount_ - 1);
    const int end = std::clamp(first + perPage, 0, cardsCount_);

    // What follows the cards in the list (the liked-video list's last child) stays after them.
    SceneObject* trailer = nullptr;
    if (parts.keepLastChildLast) {
        // Walks from the back and passes over the cards and the empty card, so what it finds is
        // the last child that paging does not manage itself.
        for (auto child = list->children().rbegin(); child != list->children().rend(); ++child) {
            const bool isCard = std::any_of(cards_.begin(), cards_.end(), [&](const Ref<SceneObject>& c) {
                return c.Get() == *child;
            });
            if (!isCard && *child != parts.emptyCard) {
                trailer = *child;
                break;
            }
        }
    }

    std::vector<SceneObject*> shown;
    for (int i = 0; i < cardsCount_; ++i) {
        SceneObject* card = cards_[static_cast<size_t>(i)].Get();
        // A destroyed card keeps its slot in the count, so its page shows one card fewer and the
        // other cards stay on their pages.
        if (!card)
            continue;
        if (i >= first && i < end)
            shown.push_back(card);
        else
            card->SetParent(inactive);
    }
    // The shown cards stand in card order. Cards already in place are left there, so their
    // components are not disabled and enabled again on every page turn.
    std::vector<SceneObject*> present;
    // Collects the shown cards in the order they stand in the list. Comparing this with the wanted
    // order catches both a missing card and a wrong order.
    for (SceneObject* child : list->children()) {
        if (std::find(shown.begin(), shown.end(), child) != shown.end())
            present.push_back(child);
    }
    const bool trailerLast = !trailer || list->children().back() == trailer;
    if (present != shown || !trailerLast) {
        // Moving each shown card to the end in turn leaves them in card order, and the trailer
        // then goes behind them. Moving just the missing ones could leave the order wrong.
        for (SceneObject* card : shown) MoveToEnd(*card, *list, *inactive);
        if (trailer)
            MoveToEnd(*trailer, *list, *inactive);
    }

    for (size_t i = 0; i < pagingButtons_.size(); ++i) {
        GazeUIButtonWithStates* button = pagingButtons_[i].Get();
        if (!button)
            continue;
        button->SetMainState(static_cast<int>(i) == pageNumber ? GazeUIButtonState::Active
                                                               : GazeUIButtonState::Regular);
        // A button that is already in its main state is not reset.
        if (button->GetGazeUIButtonState() != button->MainState())
            button->ResetToMainState();
    }
    if (parts.scrollbar) {
        // Spreads the pages evenly from 0 to 1: page 1 of 3 gives 1 / 2 = 0.5. A single page would
        // divide by zero, so it gets 0.
        const float value =
            pagesCount_ > 1 ? static_cast<float>(pageNumber) / static_cast<float>(pagesCount_ - 1) : 0.0f;
        // Set without notification, so that the bar's value listeners do not react to a change
        // made here.
        parts.scrollbar->SetValueWithoutNotify(value);
    }
    return pageNumber;
}

void CardPaging::SetPagingIsActive(const CardPagingParts& parts, bool value) {
    pagingIsActive_ = value;
    if (parts.scrollbar)
        parts.scrollbar->gameObject().SetActive(value);
    if (parts.pagingButtonsParent)
        parts.pagingButtonsParent->SetActive(value);
}

bool DisplayNameLess(const std::string& a, const std::string& b) {
    // Bytes pass through as unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    auto fold = [](unsigned char c) { return static_cast<unsigned char>(std::tolower(c)); };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // The shorter name comes first when it is the beginning of the longer one: "Park" before
    // "Parks".
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal but for case: lower case first.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // The names are equal after folding, so two differing bytes differ in case alone: "art"
        // comes before "Art".
        if (x != y)
            return std::islower(x) != 0;
    }
    // Identical names must give false both ways, since sorting needs a strict order.
    return false;
}

}  // namespace Lumo::UI::Controllers
