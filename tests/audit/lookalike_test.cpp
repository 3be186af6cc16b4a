#include "audit/audit.hpp"

#include <gtest/gtest.h>

#include <random>

namespace corvanel::audit {
namespace {

TEST(EditDistance, Levenshtein) {
    struct Case {
        std::string a, b;
        size_t d;
    } cases[] = {{"", "", 0}, {"abc", "", 3}, {"kitten", "sitting", 3}, {"flaw", "lawn", 2}, {"same", "same", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.d) << c.a << "/" << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.d);
    }
}

TEST(NameSimilarity, ThresholdIsInclusiveAtExactlyEightyFivePercent) {
    const std::string base = "abcdefghijklmnopqrst";  // 20 letters
    auto changed = [&](int k) {
        std::string s = base;
        for (int i = 0; i < k; ++i) s[i] = 'z';
        return s;
    };
    EXPECT_DOUBLE_EQ(nameSimilarity(base, changed(1)), 0.95);
    EXPECT_GE(nameSimilarity(base, changed(3)), kLookalikeThreshold);
    EXPECT_LT(nameSimilarity(base, changed(4)), kLookalikeThreshold);
    EXPECT_EQ(nameSimilarity("bright line", "brightline"), 1.0);
    EXPECT_EQ(nameSimilarity("", "a"), 0.0);
}

// Random names over a small alphabet so that near pairs, equal names and empty keys are common.
std::vector<std::string> randomKeys(std::mt19937& rng, size_t n) {
    std::uniform_int_distribution<int> len(0, 12), letter(0, 3), space(0, 6);
    std::vector<std::string> keys;
    for (size_t i = 0; i < n; ++i) {
        std::string k;
        for (int l = len(rng); l > 0; --l) {
            if (!k.empty() && space(rng) == 0) k += ' ';
            k += static_cast<char>('a' + letter(rng));
        }
        keys.push_back(k);
    }
    return keys;
}

TEST(LookalikePairs, EqualTheAllPairsReference) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        auto keys = randomKeys(rng, 150);
        EXPECT_EQ(lookalikePairs(keys), lookalikePairsAllPairs(keys)) << "round " << round;
    }
}

} // namespace
} // namespace corvanel::audit
