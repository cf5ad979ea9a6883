/*
 * Checks that a reference notices the end of its object and then reads as null instead of
 * dangling. The tests destroy objects through unique_ptr while references to them are still in
 * scope, then query those references. They also cover empty references, comparison, and what
 * copying or assigning an object does to references.
 */
#include "platform/core/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Lumo {
namespace {

struct Base : Trackable {
    int value = 1;
};
struct Derived : Base {
    int extra = 2;
};

TEST(RefTest, TestsFalseAndYieldsNullOnceItsObjectIsGone) {
    std::vector<std::unique_ptr<Derived>> objects;
    objects.push_back(std::make_unique<Derived>());
    Ref<Derived> ref(objects.back().get());
    Ref<Base> base = ref;  // converts along with its liveness
    ASSERT_TRUE(base);
    EXPECT_EQ(base.Get(), static_cast<Base*>(objects.back().get()));

    // Destroys the object while both references remain. The base one was made from the other
    // reference, not from the object, and must notice too.
    objects.clear();

    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_TRUE(ref.Get() == nullptr);
    EXPECT_TRUE(base.Get() == nullptr);
}

TEST(RefTest, EmptyAndResetRefsAreNull) {
    Derived object;
    Ref<Derived> none;
    Ref<Derived> null = nullptr;
    Ref<Derived> reset(&object);
    reset.Reset();
    Ref<Derived> fromNull(static_cast<Derived*>(nullptr));
    for (const Ref<Derived>* r : {&none, &null, &reset, &fromNull}) {
        EXPECT_FALSE(*r);
        EXPECT_EQ(r->Get(), nullptr);
    }
    EXPECT_TRUE(none == null);
}

TEST(RefTest, ComparesByTheObjectItResolvesTo) {
    Derived a, b;
    Ref<Derived> ra(&a);
    EXPECT_TRUE(ra == Ref<Derived>(&a));
    EXPECT_FALSE(ra == Ref<Derived>(&b));
    EXPECT_TRUE(ra == &a);
}

TEST(RefTest, ACopiedObjectHasALifeOfItsOwn) {
    auto original = std::make_unique<Derived>();
    // Copies the Trackable part as well. If both objects shared one life, toCopy would still test
    // true after the copy is gone.
    auto copy = std::make_unique<Derived>(*original);
    Ref<Derived> toOriginal(original.get());
    Ref<Derived> toCopy(copy.get());

    copy.reset();
    EXPECT_TRUE(toOriginal);
    EXPECT_FALSE(toCopy);

    // Assigning keeps the target's own life: refs to it stay valid.
    Derived other;
    Ref<Derived> toOther(&other);
    other = *original;
    EXPECT_TRUE(toOther);
    // Had the assignment above taken over the original's life, toOther would turn false here
    // although its object still exists.
    original.reset();
    EXPECT_FALSE(toOriginal);
    EXPECT_TRUE(toOther);
}

}  // namespace
}  // namespace Lumo
