#include <gtest/gtest.h>
#include "host/runtime/convert.h"
TEST(Convert, Placeholder) { EXPECT_EQ(vel::formatNumber(1.25, "0.0"), "1.3"); }
