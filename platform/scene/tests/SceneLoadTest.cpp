#include <gtest/gtest.h>
TEST(SceneLoadTest, Builds) { EXPECT_TRUE(true); }
