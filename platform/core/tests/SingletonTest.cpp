#include <gtest/gtest.h>
TEST(SingletonTest, Builds) { EXPECT_TRUE(true); }
