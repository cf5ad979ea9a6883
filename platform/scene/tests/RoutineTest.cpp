#include <gtest/gtest.h>
TEST(RoutineTest, Builds) { EXPECT_TRUE(true); }
