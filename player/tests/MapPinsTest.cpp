// The tour map: where its pins go, which arrows it draws, and which pin it marks as the set
// now playing as the sets change.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ExperienceVersion.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "player/pins/ExperienceMapLayout.h"
#include "player/pins/MapPins.h"
#include "player/tests/PinsTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::ExperienceMapController;
using Player::ExperienceMapLayout;
using Player::MapPinController;

TEST(MapLayoutTest, PinsGoRoundTheCircleFromTheTopClockwise) {
    struct Case {
        std::size_t index, count;
        Vector2 area;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 1, {200, 200}, {0, 0}},       {0, 4, {200, 200}, {0, 80}},  {1, 4, {200, 200}, {80, 0}},
        {2, 4, {200, 200}, {0, -80}},     {3, 4, {200, 200}, {-80, 0}}, {1, 2, {300, 200}, {0, -80}},
        {0, 3, {30, 30}, {0, 0}},  // no room left inside the margin: all in the middle
    };
    for (const Case& c : cases) {
        const Vector2 at = ExperienceMapLayout::PinPlace(c.index, c.count, c.area, 20);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.index << " of " << c.count;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.index << " of " << c.count;
    }
}

TEST(MapLayoutTest, ArrowsFollowTeleportPinsOnceToKnownOtherSets) {
    auto tour = MakePinTour(3);
    VideoSet& first = tour->videoSets[0];
    first.gazableModels = {MakePin(1, 0, 3), MakePin(2, 0, 3), MakePin(3, 0, 1), MakePin(4, 0, 99),
                           MakePin(5, 1, 2), MakePin(6, 2, 2), MakePin(7, 0, 2)};
    EXPECT_EQ(ExperienceMapLayout::ConnectedSetIds(*tour, first), (std::vector<std::int32_t>{3, 2}));

    // An experience still in the older numbering: 3 and 4 were teleportation pins, 2 an
    // experience pin.
    tour->toolVersion = 4.0f;
    first.gazableModels = {MakePin(1, 3, 2, {}, 4.0f), MakePin(2, 2, 3, {}, 4.0f), MakePin(3, 9, 3, {}, 4.0f)};
    EXPECT_EQ(ExperienceMapLayout::ConnectedSetIds(*tour, first), (std::vector<std::int32_t>{2}));
}

// A map on a panel placed away from the canvas middle, as in the player: the arrows' ends
// must come out the same however the rectangles above the map are placed.
class MapTest : public PinsTest {
protected:
    // The map of the tour as it stands, built in its first set, a frame on.
    void BuildMapInFirstSet() {
        tour->LoadSet(1);
        layout->Rebuild(*tour, tour->CurrentSet());
        engine.RunFrames(1);
    }
    void SetUp() override {
        PinsTest::SetUp();
        SceneObject& panel = engine.CreateObject("MapPanel");
        auto& panelRect = panel.AddComponent<UI::RectTransform>();
        panelRect.sizeDelta = {400, 400};
        panelRect.anchoredPosition = {-150, 90};
        mapPins = &engine.CreateObject("MapPins", &panel);
        auto& pinsRect = mapPins->AddComponent<UI::RectTransform>();
        pinsRect.sizeDelta = {300, 300};
        pinsRect.anchoredPosition = {35, -20};
        here = &engine.CreateObject("YouAreHere", mapPins);
        here->transform.localPosition = {0, 0, -3};

        SceneObject& object = engine.CreateObject("Map");
        object.SetActive(false);
        map = &object.AddComponent<ExperienceMapController>();
        map->GazablesParent = mapPins;
        map->MinimapCameraTransform = here;
        layout = &object.AddComponent<ExperienceMapLayout>();
        layout->map = map;
        layout->area = {200, 200};
        layout->margin = 20;
        layout->mapPinTemplate = [this](SceneObject& parent) { return MakeMapPin(parent); };
        object.SetActive(true);
    }

    // A pin of radius 5 whose arrows are one head as long as the arrow.
    MapPinController* MakeMapPin(SceneObject& parent) {
        SceneObject& root = engine.CreateObject("MapPin", &parent);
        root.SetActive(false);
        SceneObject& connections = engine.CreateObject("Connections", &root);
        SceneObject& center = engine.CreateObject("Center", &root);
        SceneObject& edge = engine.CreateObject("OuterEdge", &root);
        edge.transform.localPosition = {5, 0, 0};
        auto& pin = root.AddComponent<MapPinController>();
        pin.Center = &center;
        pin.OuterEdge = &edge;
        pin.ConnectionsParent = &connections;
        pin.connectionTemplate = [](SceneObject& p) {
            SceneObject& o = p.engine().CreateObject("Connection", &p);
            o.AddComponent<UI::RectTransform>();
            auto& connection = o.AddComponent<MapConnectionController>();
            connection.ArrowHeadWidth = 1000;
            connection.arrowHeadTemplate = [](SceneObject& q) {
                SceneObject& head = q.engine().CreateObject("Head", &q);
                head.AddComponent<UI::RectTransform>();
                return &head;
            };
            return &connection;
        };
        root.SetActive(true);
        return &pin;
    }

    std::vector<MapPinController*> Live() const {
        std::vector<MapPinController*> out;
        for (const auto& ref : map->mapPins) {
            if (ref && !ref->gameObject().IsMarkedForDestruction()) out.push_back(ref.Get());
        }
        return out;
    }

    MapPinController* PinTo(std::int32_t id) const {
        for (MapPinController* pin : Live()) {
            if (pin->transitionToVideoID == id) return pin;
        }
        return nullptr;
    }

    SceneObject* mapPins = nullptr;
    SceneObject* here = nullptr;
    ExperienceMapController* map = nullptr;
    ExperienceMapLayout* layout = nullptr;
};

TEST_F(MapTest, EachSetChangeRebuildsTheMapAndMarksOnlyTheSetNowPlaying) {
    tour->LoadSet(1);
    engine.RunFrames(1);
    ASSERT_EQ(Live().size(), 3u);
    ASSERT_NE(PinTo(1), nullptr);
    EXPECT_TRUE(PinTo(1)->isCurrentVideoTransition());
    EXPECT_FALSE(PinTo(2)->isCurrentVideoTransition());
    EXPECT_EQ(PinTo(2)->model.transitionToID, 2);
    // The marker stands on the current pin, keeping its own depth.
    EXPECT_NEAR(here->transform.localPosition.x, 0, 1e-3f);
    EXPECT_NEAR(here->transform.localPosition.y, 80, 1e-3f);
    EXPECT_NEAR(here->transform.localPosition.z, -3, 1e-3f);

    tour->LoadSet(3);
    media->onVideoSetChanged.Raise(tour->videoSets[2]);
    EXPECT_EQ(map->mapPins.size(), 3u) << "the pins of the previous build are not collected again";
    EXPECT_TRUE(PinTo(3)->isCurrentVideoTransition());
    EXPECT_FALSE(PinTo(1)->isCurrentVideoTransition());
    const Vector3 third = PinTo(3)->transform().localPosition;
    EXPECT_NEAR(here->transform.localPosition.x, third.x, 1e-3f);
    EXPECT_NEAR(here->transform.localPosition.y, third.y, 1e-3f);
    engine.RunFrames(1);
    EXPECT_EQ(mapPins->children().size(), 4u) << "the marker and one pin per set";
}

TEST_F(MapTest, TheCurrentSetsPinDoesNothingWhenTriggeredAnotherActs) {
    tour->LoadSet(2);
    engine.RunFrames(1);
    MapPinController* current = PinTo(2);
    MapPinController* other = PinTo(3);
    ASSERT_TRUE(current && other);
    current->OnTriggerGaze();
    other->OnTriggerGaze();
    EXPECT_FALSE(current->GazableGotActivated());
    EXPECT_TRUE(other->GazableGotActivated());
}

TEST_F(MapTest, AnArrowRunsFromEdgeToEdgeAlongTheLineBetweenThePins) {
    tour->videoSets[0].gazableModels = {MakePin(1, 0, 2)};
    layout->area = {300, 300};
    layout->margin = 0;
    BuildMapInFirstSet();
    MapPinController* from = PinTo(1);
    MapPinController* to = PinTo(2);
    ASSERT_TRUE(from && to);
    // Set 1 at the top of a circle of radius 150, set 2 at 120 degrees clockwise from it.
    const Vector3 a = from->transform().localPosition;
    const Vector3 b = to->transform().localPosition;
    const Vector3 d = (b - a).Normalized();
    ASSERT_EQ(from->ConnectionsParent->children().size(), 1u);
    EXPECT_TRUE(to->ConnectionsParent->children().empty()) << "set 2 has no pin back";
    SceneObject& arrow = *from->ConnectionsParent->children().front();
    EXPECT_NEAR(arrow.transform.localPosition.x, d.x * 5, 1e-3f);
    EXPECT_NEAR(arrow.transform.localPosition.y, d.y * 5, 1e-3f);
    const float degrees = std::atan2(d.y, d.x) * 180 / 3.14159265f;
    const Vector3 turned = arrow.transform.localRotation.Rotate({1, 0, 0});
    EXPECT_NEAR(std::atan2(turned.y, turned.x) * 180 / 3.14159265f, degrees, 1e-2f);
    // One head as long as the gap between the two discs.
    ASSERT_EQ(arrow.children().size(), 1u);
    EXPECT_NEAR(UI::RectOf(arrow.children().front())->size().x, (b - a).Magnitude() - 10, 1e-2f);
}

// A two-way link draws the way there and the way back side by side, each still from edge to edge.
TEST_F(MapTest, TheTwoArrowsOfATwoWayLinkLieSideBySide) {
    tour->videoSets[0].gazableModels = {MakePin(1, 0, 2)};
    tour->videoSets[1].gazableModels = {MakePin(2, 0, 1)};
    layout->area = {300, 300};
    layout->margin = 0;
    BuildMapInFirstSet();
    MapPinController* one = PinTo(1);
    MapPinController* two = PinTo(2);
    ASSERT_TRUE(one && two);
    ASSERT_EQ(one->ConnectionsParent->children().size(), 1u);
    ASSERT_EQ(two->ConnectionsParent->children().size(), 1u);
    const Vector3 a = one->transform().localPosition, b = two->transform().localPosition;
    const Vector3 d = (b - a).Normalized();
    const Vector3 there = a + one->ConnectionsParent->children().front()->transform.localPosition;
    const Vector3 back = b + two->ConnectionsParent->children().front()->transform.localPosition;
    // Radius 5, shifted by 2 to each side: 4 apart, each starting sqrt(21) along from its centre.
    const Vector3 across = back - there;
    EXPECT_NEAR(std::abs(d.x * across.y - d.y * across.x), 4, 1e-3f);
    EXPECT_NEAR((there - a).Magnitude(), 5, 1e-3f) << "the start lies on the disc's edge";
    const float length = (b - a).Magnitude() - 2 * std::sqrt(21.0f);
    for (MapPinController* pin : {one, two})
        EXPECT_NEAR(UI::RectOf(pin->ConnectionsParent->children().front()->children().front())->size().x, length, 1e-2f);
}

// The radius is a world length; the arrow is drawn in the pin's own units, from one disc's edge
// to the other's, whether the pins were shrunk to fit or the board above the map is scaled.
TEST_F(MapTest, ArrowsRunFromEdgeToEdgeOnShrunkPinsAndOnAScaledBoard) {
    struct Case {
        float boardScale;
        float footprint;
    };
    const Case cases[] = {{0.15f, 0}, {1, 1000}, {0.15f, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.boardScale << ", footprint " << c.footprint);
        mapPins->parent()->transform.localScale = {c.boardScale, c.boardScale, c.boardScale};
        tour->videoSets[0].gazableModels = {MakePin(1, 0, 2)};
        layout->pinFootprint = c.footprint;
        BuildMapInFirstSet();
        MapPinController* from = PinTo(1);
        MapPinController* to = PinTo(2);
        ASSERT_TRUE(from && to);
        const float pinScale = from->transform().localScale.x;
        if (c.footprint > 0) {
            ASSERT_LT(pinScale, 1.0f);
        }
        EXPECT_NEAR(from->MapPinRadius(), 5 * pinScale * c.boardScale, 1e-3f);
        const Vector3 gap = to->transform().localPosition - from->transform().localPosition;
        const Vector3 d = gap.Normalized();
        ASSERT_EQ(from->ConnectionsParent->children().size(), 1u);
        SceneObject& arrow = *from->ConnectionsParent->children().front();
        EXPECT_NEAR(arrow.transform.localPosition.x, d.x * 5, 1e-3f);
        EXPECT_NEAR(arrow.transform.localPosition.y, d.y * 5, 1e-3f);
        EXPECT_NEAR(UI::RectOf(arrow.children().front())->size().x, gap.Magnitude() / pinScale - 2 * 5, 1e-2f);
    }
}

}  // namespace
}  // namespace Lumo::Testing
