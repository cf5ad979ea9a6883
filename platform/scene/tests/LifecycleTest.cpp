#include <gtest/gtest.h>
TEST(LifecycleTest, Builds) { EXPECT_TRUE(true); }
