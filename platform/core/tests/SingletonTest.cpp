#include "platform/core/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace Lumo {
namespace {

// Small stand-ins with the shape of scene components: something polymorphic first, the
// singleton helper second.
struct Polymorphic {
    virtual ~Polymorphic() = default;
};

struct Latest : Polymorphic, Singleton<Latest, SingletonPolicy::LatestWins> {
    bool claimed = ClaimInstance();
    bool Registered() const { return IsInstance(); }
};

struct First : Polymorphic, Singleton<First, SingletonPolicy::FirstLives> {
    bool claimed = ClaimInstance();
    bool Registered() const { return IsInstance(); }
};

TEST(SingletonTest, LatestWinsReplacesTheRegisteredInstance) {
    EXPECT_EQ(Latest::instance(), nullptr);
    auto a = std::make_unique<Latest>();
    EXPECT_TRUE(a->claimed);
    EXPECT_EQ(Latest::instance(), a.get());

    auto b = std::make_unique<Latest>();
    EXPECT_TRUE(b->claimed);
    EXPECT_EQ(Latest::instance(), b.get());
    EXPECT_FALSE(a->Registered());

    // An instance that is no longer registered leaves the registration alone when it goes.
    a.reset();
    EXPECT_EQ(Latest::instance(), b.get());
    b.reset();
    EXPECT_EQ(Latest::instance(), nullptr);
}

TEST(SingletonTest, FirstLivesRefusesLaterInstances) {
    auto first = std::make_unique<First>();
    auto second = std::make_unique<First>();
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(First::instance(), first.get());
    EXPECT_FALSE(second->Registered());

    second.reset();
    EXPECT_EQ(First::instance(), first.get());

    first.reset();
    EXPECT_EQ(First::instance(), nullptr);

    // With the first gone, the next one may register.
    auto third = std::make_unique<First>();
    EXPECT_TRUE(third->claimed);
    EXPECT_EQ(First::instance(), third.get());
}

}  // namespace
}  // namespace Lumo
