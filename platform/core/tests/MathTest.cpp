#include <gtest/gtest.h>
TEST(MathTest, Builds) { EXPECT_TRUE(true); }
