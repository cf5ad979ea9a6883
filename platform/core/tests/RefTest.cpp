#include <gtest/gtest.h>
TEST(RefTest, Builds) { EXPECT_TRUE(true); }
