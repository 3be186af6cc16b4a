#include "audit/audit.hpp"

#include <gtest/gtest.h>

namespace corvanel::audit {
namespace {

TEST(Keys, IdentifierAddressAndNameForms) {
    EXPECT_EQ(identifierKey("TX-1234"), identifierKey("tx 1234"));
    EXPECT_EQ(identifierKey("A-1"), "a1");
    EXPECT_EQ(addressKey("5 Hill Road Leeds"), addressKey("5 Hill Rd. Leeds"));
    EXPECT_EQ(addressKey("5 Hill Road"), addressKey("5 Hill Street"));
    EXPECT_EQ(addressKey("5 Hill Road Leeds"), "5 hill  leeds");
    EXPECT_EQ(addressKey("St Road"), " ");
    EXPECT_EQ(addressKey("Stratford Rdx"), "stratford rdx");
    EXPECT_EQ(nameKey("Acme Trading Ltd"), nameKey("The Acme Trading Company"));
    EXPECT_EQ(nameKey("  M\xC3\xBCller & Co.  GmbH"), "m ller");
    EXPECT_EQ(nameKey("The Co."), "");
}

TEST(Keys, PersonalEmailNeedsTheProviderRightAfterTheAtSign) {
    struct Case {
        std::string email;
        bool personal;
    } cases[] = {
        {"someone@GMAIL.com", true},
        {"a@proton.me", true},
        {"x@notgmail.com", false},
        {"x@gmail", false},
        {"x@gmailx.com", false},
        {"x@corp.com@live.com", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasPersonalEmailDomain(c.email), c.personal) << c.email;
}

} // namespace
} // namespace corvanel::audit
