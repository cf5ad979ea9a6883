// The home menu's paged lists: which cards a page shows and in which order, the page buttons
// and the scrollbar, and the lists without cards, with one page, with a card destroyed after
// the pages were built and with parts missing, and the likes list built again for cards added
// after it was created.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gaze_ui/GazeUIButtonWithStates.h"
#include "menus/ExperienceCards.h"
#include "menus/ExperiencesListPagingController.h"
#include "menus/LikesListPagingController.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace Lumo::UI::Controllers {
namespace {

using Status = ExperiencesListElementStatus;

// The status defaults to Downloaded, so cards given only a name differ in nothing else and are
// ordered by name.
struct CardRecord {
    std::string name;
    Status status = Status::Downloaded;
};

// Gives C1, C2 and so on. Up to nine cards, ordering by name keeps this sequence, which the tests
// rely on when they list pages.
std::vector<CardRecord> Named(int count) {
    std::vector<CardRecord> cards;
    for (int i = 1; i <= count; ++i) cards.push_back({"C" + std::to_string(i)});
    return cards;
}

class CardPagingTest : public ::testing::Test {
protected:
    // The parts of a list; the controller's object is made inactive, filled, then activated.
    void MakeParts() {
        holder = &engine.CreateObject("Lists");
        // All parts hang under this object, so nothing wakes before the test has filled the
        // controller and activates it.
        holder->SetActive(false);
        list = &engine.CreateObject("List", holder);
        inactive = &engine.CreateObject("Inactive", holder);
        // This container is itself inactive, so a card is hidden by moving it here and shown by
        // moving it back, without touching the card's own active flag. The empty card starts here.
        inactive->SetActive(false);
        empty = &engine.CreateObject("Empty", inactive);
        buttons = &engine.CreateObject("PageButtons", holder);
        SceneObject& bar = engine.CreateObject("Scrollbar", holder);
        bar.AddComponent<RectTransform>();
        scrollbar = &bar.AddComponent<Scrollbar>();
        // A leftover button of the scene, replaced when the pages are built.
        engine.CreateObject("OldButton", buttons);
    }

    // Builds a button under the parent it is given. The label's name must equal
    // PagingButtonTextHolderName, by which the controller finds the text to number. The function
    // keeps a pointer to the fixture and must not outlive it.
    PagingButtonTemplate Template() {
        return [this](SceneObject& parent) -> SceneObject& {
            SceneObject& button = engine.CreateObject("PageButton", &parent);
            button.AddComponent<GazeUIButtonWithStates>();
            SceneObject& label = engine.CreateObject("Number", &button);
            label.AddComponent<Text>();
            return button;
        };
    }

    ExperiencesListPagingController& Experiences(const std::vector<CardRecord>& cards, int perPage = 3) {
        MakeParts();
        for (const CardRecord& record : cards) {
            SceneObject& card = engine.CreateObject(record.name, list);
            auto& element = card.AddComponent<ExperiencesListElement>();
            element.ExperienceDisplayName = record.name;
            element.status = record.status;
        }
        // A child without a card is not paged.
        engine.CreateObject("Decoration", list);
        // Added while the holder is inactive, so the fields below are set before activation builds
        // the pages and shows the first. The tests can therefore read the result without running a
        // frame.
        auto& paging = holder->AddComponent<ExperiencesListPagingController>();
        paging.ExperiencesListParent = list;
        paging.InactiveExperiencesParent = inactive;
        paging.EmptyExperienceCard = empty;
        paging.PagingButtonsParent = buttons;
        paging.PagingButtonPrefab = Template();
        paging.PagingButtonTextHolderName = "Number";
        paging.Scrollbar = scrollbar;
        paging.CardsPerPage = perPage;
        holder->SetActive(true);
        return paging;
    }

    // The names of the cards the list container holds, in order.
    std::vector<std::string> Shown(const std::string& skip = "Decoration") const {
        // Follows the order of the children. Tests of the likes list pass another name to skip, so
        // that its last child is listed too.
        std::vector<std::string> names;
        for (const SceneObject* child : list->children()) {
            if (child->name() != skip)
                names.push_back(child->name());
        }
        return names;
    }

    Engine engine;
    Log::LogCapture log;
    // Plain pointers to objects of the engine's scene, null until MakeParts has run.
    SceneObject* holder = nullptr;
    SceneObject* list = nullptr;
    SceneObject* inactive = nullptr;
    SceneObject* empty = nullptr;
    SceneObject* buttons = nullptr;
    Scrollbar* scrollbar = nullptr;
};

TEST_F(CardPagingTest, SevenCardsAtThreePerPageMakeThreePages) {
    auto& paging = Experiences(Named(7));
    EXPECT_EQ(paging.ExperienceCardsCount(), 7);
    // Seven cards at three per page give pages of 3, 3 and 1, and the scrollbar's handle covers
    // one page, a third of the bar.
    EXPECT_EQ(paging.PagesCount(), 3);
    EXPECT_FLOAT_EQ(paging.ScrollBarSize(), 1.0f / 3);
    EXPECT_FLOAT_EQ(scrollbar->size(), 1.0f / 3);
    EXPECT_EQ(scrollbar->numberOfSteps, 3);
    EXPECT_TRUE(paging.PagingIsActive());
    ASSERT_EQ(paging.PagingButtons().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const SceneObject& button = paging.PagingButtons()[i]->gameObject();
        EXPECT_EQ(button.children().front()->GetComponent<Text>()->text, std::to_string(i + 1));
    }
    // Destroyed objects leave the scene with the next frame; after it only the new buttons may
    // remain.
    engine.Frame();
    for (const SceneObject* child : buttons->children()) EXPECT_EQ(child->name(), "PageButton");
}

TEST_F(CardPagingTest, EachPageShowsItsCardsAndMarksItsButton) {
    auto& paging = Experiences(Named(7));
    const std::string lastPageWarning = "Cannot Display page 5 since there are only 3 pages, Displaying the last page";
    // Counting from one, the page is lowered by one: 3 becomes 2. Anything below the first page,
    // such as 0 from one or -2, shows the first page silently, while a page past the end shows the
    // last one and warns. The cases run in turn on one controller, so they also cover going back.
    const struct {
        int page;
        bool fromOne;
        std::vector<std::string> shown;
        int shownPage;
        std::string warning;
    } cases[] = {
        {0, false, {"C1", "C2", "C3"}, 0, ""},
        {1, false, {"C4", "C5", "C6"}, 1, ""},
        {2, false, {"C7"}, 2, ""},
        {5, false, {"C7"}, 2, lastPageWarning},
        {1, true, {"C1", "C2", "C3"}, 0, ""},
        {3, true, {"C7"}, 2, ""},
        {0, true, {"C1", "C2", "C3"}, 0, ""},
        {-2, false, {"C1", "C2", "C3"}, 0, ""},
        {1, false, {"C4", "C5", "C6"}, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + (c.fromOne ? " from one" : ""));
        log.Clear();
        paging.ShowPage(c.page, c.fromOne);
        EXPECT_EQ(Shown(), c.shown);
        // The container also holds the empty card: with three cards shown it has 7 - 3 + 1 = 5
        // children, with one shown 7.
        EXPECT_EQ(inactive->children().size(), 7 - c.shown.size() + 1) << "the other cards and the empty card";
        EXPECT_EQ(paging.ShownPage(), c.shownPage);
        // The value is the page divided by the last page's index: 0, 0.5 and 1 for three pages.
        EXPECT_FLOAT_EQ(scrollbar->value(), static_cast<float>(c.shownPage) / 2);
        for (size_t i = 0; i < paging.PagingButtons().size(); ++i) {
            const auto& button = *paging.PagingButtons()[i];
            const auto expected =
                static_cast<int>(i) == c.shownPage ? GazeUIButtonState::Active : GazeUIButtonState::Regular;
            // Both the lasting state and the current one must follow the page, so that a button
            // left behind does not stay marked.
            EXPECT_EQ(button.MainState(), expected) << "button " << i;
            EXPECT_EQ(button.GetGazeUIButtonState(), expected) << "button " << i;
        }
        if (c.warning.empty())
            EXPECT_TRUE(log.Messages(Log::Level::Warning).empty());
        else
            EXPECT_EQ(log.Messages(Log::Level::Warning), std::vector<std::string>{c.warning});
    }
}

TEST_F(CardPagingTest, APageButtonsTriggerShowsItsPage) {
    auto& paging = Experiences(Named(7));
    // The buttons are indexed from zero, so this is the one labelled 3. The trigger changes the
    // page at once, without a frame.
    paging.PagingButtons()[2]->TriggerGaze();
    EXPECT_EQ(Shown(), std::vector<std::string>{"C7"});
    paging.PagingButtons()[1]->TriggerGaze();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C4", "C5", "C6"}));
}

TEST_F(CardPagingTest, WithoutCardsTheEmptyCardShowsAndThePagingControlsHide) {
    auto& paging = Experiences({});
    EXPECT_EQ(paging.PagesCount(), 0);
    // With no pages a plain 1 / pages would be infinite, so the size needs a value of its own.
    EXPECT_TRUE(std::isfinite(paging.ScrollBarSize()));
    EXPECT_FALSE(paging.PagingIsActive());
    // The empty card is moved into the list, where it becomes visible because the list is active.
    EXPECT_EQ(empty->parent(), list);
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_FALSE(scrollbar->gameObject().activeSelf());
    EXPECT_TRUE(paging.PagingButtons().empty());
    // Without pages there is no last page to fall back on: the call leaves the empty card in place
    // and gives no warning.
    paging.ShowPage(3, true);
    EXPECT_EQ(empty->parent(), list);
    EXPECT_TRUE(log.Messages(Log::Level::Warning).empty());
}

TEST_F(CardPagingTest, OnePageSwitchesPagingOffAndKeepsTheScrollbarAtTheStart) {
    auto& paging = Experiences(Named(2));
    EXPECT_EQ(paging.PagesCount(), 1);
    EXPECT_FALSE(paging.PagingIsActive());
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_FALSE(scrollbar->gameObject().activeSelf());
    EXPECT_EQ(empty->parent(), inactive);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C1", "C2"}));
    // The last page's index is 0 here, so dividing by it would give no number; the value has to be
    // set to 0 instead.
    EXPECT_EQ(scrollbar->value(), 0.0f);
    // Switching paging on by hand shows the controls even for a single page.
    paging.SetPagingIsActive(true);
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_TRUE(scrollbar->gameObject().activeSelf());
}

TEST_F(CardPagingTest, CardsAreOrderedByStatusThenByName) {
    auto& paging = Experiences({{"Zoo", Status::NeedsDownload}, {"Park", Status::Downloaded}, {"Art", Status::Downloaded}});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Art", "Park", "Zoo"}));
    ASSERT_EQ(paging.experiencesListElements().size(), 3u);
    // The controller's own list is in the displayed order too, not in the order of creation, which
    // was Zoo, Park, Art.
    EXPECT_EQ(paging.experiencesListElements()[0]->ExperienceDisplayName, "Art");
}

TEST_F(CardPagingTest, NamesOrderAsReadWithoutRegardToCase) {
    Experiences({{"zoo", Status::Locked},
                 {"Park", Status::Downloading},
                 {"art", Status::Downloading},
                 {"Art", Status::Downloading},
                 {"Bee", Status::Downloading}},
                5);
    // Five cards per page put all of them on one page, so the whole order is visible. Two names
    // that differ only in case stand together, the lower case one first.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"art", "Art", "Bee", "Park", "zoo"}));
}

TEST_F(CardPagingTest, ACardDestroyedAfterTheBuildIsSkipped) {
    auto& paging = Experiences(Named(4));
    list->children()[1]->Destroy();  // C2
    // The destruction takes effect in this frame, so the controller now has a page entry whose
    // card is gone.
    engine.Frame();
    paging.ShowPage(0, false);
    // The pages are not filled up again: C4 stays on the second page although the first has room.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C1", "C3"}));
    paging.ShowPage(1, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"C4"});
}

TEST_F(CardPagingTest, FewerThanOneCardPerPageCountsAsOne) {
    auto& paging = Experiences(Named(2), 0);
    // Zero cards per page would mean a division by zero; taken as one, two cards make two pages.
    EXPECT_EQ(paging.PagesCount(), 2);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "CardsPerPage is 0, showing 1 card per page"));
    paging.ShowPage(1, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"C2"});
}

TEST_F(CardPagingTest, MissingContainersAreReportedAndChangeNothing) {
    MakeParts();
    auto& paging = holder->AddComponent<ExperiencesListPagingController>();
    // Only the list's container is left unset, so the warnings come from that one missing part.
    paging.InactiveExperiencesParent = inactive;
    holder->SetActive(true);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "failed to InitializeCardsAndButtons - ExperiencesListParent is null"));
    EXPECT_TRUE(log.Contains(Log::Level::Warning,
                             "Can't activate paging system since ExperiencesListParent OR InactiveExperiencesParent is null"));
    // The empty card has not moved, although the list has no cards: without its container the
    // controller touches nothing.
    EXPECT_EQ(empty->parent(), inactive);
}

TEST_F(CardPagingTest, TheLikesListOrdersByNameAndKeepsItsLastChildLast) {
    MakeParts();
    for (const char* name : {"Zoo", "art", "Park", "Moor"}) {
        SceneObject& card = engine.CreateObject(name, list);
        card.AddComponent<LikesListElement>().ExperienceDisplayName = name;
    }
    // Carries no card component. It is not counted or paged but stays behind the cards of
    // whichever page is shown.
    engine.CreateObject("AddMore", list);
    auto& likes = holder->AddComponent<LikesListPagingController>();
    // The button and scrollbar fields stay unset in this test, so the list must also page without
    // any controls.
    likes.LikesListParent = list;
    likes.InactiveLikesParent = inactive;
    likes.EmptyLikeCard = empty;
    likes.CardsPerPage = 3;
    holder->SetActive(true);
    EXPECT_EQ(likes.PagesCount(), 2);
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"art", "Moor", "Park", "AddMore"}));
    likes.ShowPage(1, false);
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"Zoo", "AddMore"}));
    // Going back matters for the order: cards returning to the list must be placed before AddMore,
    // not appended after it.
    likes.ShowPage(0, false);
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"art", "Moor", "Park", "AddMore"}));
}

TEST_F(CardPagingTest, TheLikesListRebuiltPagesTheCardsAddedSinceAndKeepsThoseOfOtherPages) {
    MakeParts();
    // Returns the new card so that the caller can move it to another parent.
    auto addLike = [&](const char* name, SceneObject& parent) {
        SceneObject& card = engine.CreateObject(name, &parent);
        card.AddComponent<LikesListElement>().ExperienceDisplayName = name;
        return &card;
    };
    // This list has no AddMore child. Its last child is a card and is paged like the others.
    addLike("Moor", *list);
    auto& likes = holder->AddComponent<LikesListPagingController>();
    likes.LikesListParent = list;
    likes.InactiveLikesParent = inactive;
    likes.EmptyLikeCard = empty;
    likes.PagingButtonsParent = buttons;
    likes.PagingButtonPrefab = Template();
    likes.PagingButtonTextHolderName = "Number";
    likes.Scrollbar = scrollbar;
    likes.CardsPerPage = 2;
    holder->SetActive(true);
    // One card at two per page makes a single page, so the rebuild has to switch paging on later.
    ASSERT_FALSE(likes.PagingIsActive());

    // Made inactive and then moved into the list, as the scene fills a card before it wakes.
    for (const char* name : {"Zoo", "art", "Park"}) addLike(name, *inactive)->SetParent(list);
    EXPECT_EQ(likes.LikesCardsCount(), 1) << "not paged before the rebuild";
    // Four cards in name order are art, Moor, Park and Zoo, which makes two pages of two; the
    // first is shown again.
    likes.Rebuild();
    EXPECT_EQ(likes.LikesCardsCount(), 4);
    EXPECT_EQ(likes.PagesCount(), 2);
    EXPECT_TRUE(likes.PagingIsActive());
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_TRUE(scrollbar->gameObject().activeSelf());
    EXPECT_EQ(likes.PagingButtons().size(), 2u);
    EXPECT_EQ(Shown(""), (std::vector<std::string>{"art", "Moor"}));

    // The cards of the second page wait in the inactive container and stay cards of the list;
    // one marked for destruction goes.
    likes.ShowPage(1, false);
    ASSERT_EQ(Shown(""), (std::vector<std::string>{"Park", "Zoo"}));
    list->children().front()->Destroy();  // Park
    // Rebuilt before a frame has run, so Park is still among the children and only marked.
    // Counting it would give 4 cards and leave a gap on the second page. What remains is art, Moor
    // and Zoo, so still two pages.
    likes.Rebuild();
    EXPECT_EQ(likes.LikesCardsCount(), 3);
    EXPECT_EQ(likes.PagesCount(), 2);
    engine.Frame();
    likes.ShowPage(1, false);
    EXPECT_EQ(Shown(""), std::vector<std::string>{"Zoo"});
}

TEST_F(CardPagingTest, TheLikesListWithoutItsContainerWarnsWithTheSameText) {
    MakeParts();
    holder->AddComponent<LikesListPagingController>();
    holder->SetActive(true);
    // The likes list logs the same words as the experiences list, down to the field name, so this
    // check has to use them as well.
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "failed to InitializeCardsAndButtons - ExperiencesListParent is null"));
}

TEST(DisplayNameOrderTest, ComparesLettersFirstThenCase) {
    // Case decides only between names with equal letters, and then lower case comes first. A name
    // that is the beginning of another goes before it, as "Ar" before "art". Equal names give
    // false in either order, which a sort requires of its comparison.
    const struct {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {{"Art", "Park", true}, {"art", "Park", true}, {"Park", "art", false}, {"art", "Art", true},
                 {"Art", "art", false}, {"Art", "Art", false}, {"Ar", "art", true},  {"", "a", true}};
    for (const auto& c : cases) EXPECT_EQ(DisplayNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
}  // namespace Lumo::UI::Controllers
