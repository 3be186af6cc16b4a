#include "shell/services/update_checker.hpp"

#include <gtest/gtest.h>

namespace corvanel {
namespace {

TEST(IsNewer, ComparesTheFirstThreeNumbers) {
    EXPECT_TRUE(isNewer(u"1.0.4", u"1.0.3"));
}

} // namespace
} // namespace corvanel
