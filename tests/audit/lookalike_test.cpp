#include "audit/audit.hpp"
#include "audit/batch_compare.hpp"
#include "audit/edit_distance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Names built around a few stems with a controlled number of edits, so that pairs at exactly the
// threshold, just above and just below it are all common; plus copies, space variants, empty keys and
// names longer than one 64-bit word.
std::vector<std::string> adversarialKeys(std::mt19937& rng, size_t n) {
    std::uniform_int_distribution<int> pick(0, 99), letter(0, 4);
    std::vector<std::string> stems;
    for (size_t len : {7u, 13u, 20u, 21u, 40u, 64u, 65u, 80u}) {
        std::string s;
        for (size_t k = 0; k < len; ++k) s += static_cast<char>('a' + letter(rng));
        stems.push_back(s);
    }
    std::vector<std::string> keys;
    while (keys.size() < n) {
        const int kind = pick(rng);
        if (kind < 5) {
            keys.emplace_back();
        } else if (kind < 20 && !keys.empty()) {
            keys.push_back(keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)]);
        } else {
            std::string s = stems[std::uniform_int_distribution<size_t>(0, stems.size() - 1)(rng)];
            const int edits = std::uniform_int_distribution<int>(0, static_cast<int>(s.size() * 0.2) + 1)(rng);
            for (int e = 0; e < edits && !s.empty(); ++e) {
                const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
                switch (pick(rng) % 3) {
                case 0: s[at] = static_cast<char>('a' + letter(rng)); break;
                case 1: s.erase(at, 1); break;
                default: s.insert(at, 1, static_cast<char>('a' + letter(rng)));
                }
            }
            if (pick(rng) < 10 && s.size() > 2) s.insert(s.size() / 2, " ");  // split words compare equal
            keys.push_back(s);
        }
    }
    return keys;
}

TEST(LookalikePairs, EqualTheReferenceOnAdversarialNames) {
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        auto keys = adversarialKeys(rng, 250);
        const auto reference = lookalikePairsAllPairs(keys);
        EXPECT_EQ(lookalikePairs(keys), reference) << "round " << round;
        // Few names per length make direct comparison the cheaper choice; probe them too.
        EXPECT_EQ(expandPairs(matchNamesWith(keys, {}, {.lookupCost = 0})), reference) << "round " << round;
        // The scan's character-set test without the bit-count instruction, as on processors that lack it.
        EXPECT_EQ(expandPairs(matchNamesWith(keys, {}, {.lookupCost = 0, .bitCountInstruction = false})), reference)
            << "round " << round;
        // And compare every probe that may with all earlier names of each length, many at a time.
        EXPECT_EQ(expandPairs(matchNamesWith(keys, {}, {.lookupCost = 0, .postingCost = 1e9})), reference)
            << "round " << round;
        EXPECT_EQ(expandPairs(matchNamesAllPairs(keys)), reference) << "round " << round;
    }
}

TEST(LookalikePairs, EqualTheReferenceOnLongNames) {
    // Long names are similar to names of many lengths; their index is cut differently. Edits one per
    // few characters break as many index parts as they can, leaving a pair at exactly 85 % with the
    // fewest intact parts; one more edit drops it below.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> letter(0, 25);
    std::vector<std::string> keys;
    std::vector<LookalikePair> atThreshold;
    for (size_t len : {130u, 200u}) {
        std::string stem;
        for (size_t k = 0; k < len; ++k) stem += static_cast<char>('a' + letter(rng));
        const size_t limit = static_cast<size_t>(static_cast<double>(len) * 0.15);  // 19 of 130, 30 of 200
        auto edited = [&](size_t edits, size_t step, bool insert) {
            std::string s = stem;
            for (size_t e = 0; e < edits; ++e) {
                const size_t at = 1 + e * step + (insert ? e : 0);
                if (insert) s.insert(at, 1, '9');
                else s[at] = '9';
            }
            return s;
        };
        keys.push_back(stem);
        keys.push_back(edited(limit, 6, false));
        atThreshold.push_back({static_cast<uint32_t>(keys.size() - 2), static_cast<uint32_t>(keys.size() - 1),
                               1.0 - static_cast<double>(limit) / static_cast<double>(len)});
        keys.push_back(edited(limit + 1, 6, false));
        keys.push_back(edited(limit / 2, 9, true));
        keys.push_back(edited(limit / 2 + 2, 9, true));
        for (int k = 0; k < 30; ++k) {  // random edits around the stem
            std::string s = stem;
            const int edits = std::uniform_int_distribution<int>(0, static_cast<int>(limit) + 3)(rng);
            for (int e = 0; e < edits; ++e) {
                const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
                switch (letter(rng) % 3) {
                case 0: s[at] = static_cast<char>('a' + letter(rng)); break;
                case 1: s.erase(at, 1); break;
                default: s.insert(at, 1, static_cast<char>('a' + letter(rng)));
                }
            }
            keys.push_back(s);
        }
    }
    const auto reference = lookalikePairsAllPairs(keys);
    for (const auto& pair : atThreshold)
        ASSERT_NE(std::find(reference.begin(), reference.end(), pair), reference.end()) << pair.i;
    // Every way of finding candidates: probing with kept or looked-up-twice lists, comparing directly.
    const JoinSettings ways[] = {{}, {.lookupCost = 0}, {.maxKeptLookups = 0, .lookupCost = 0}, {.lookupCost = 1e9}};
    for (const auto& way : ways)
        EXPECT_EQ(expandPairs(matchNamesWith(keys, {}, way)), reference) << way.maxKeptLookups << " " << way.lookupCost;
}

TEST(LookalikePairs, LongNamesNearTheBoundStayExact) {
    // Long names pass through a 3-gram count bound first. Pairs at exactly the limit and one edit
    // beyond, edits clustered (few 3-grams lost) and spread (three lost per edit), and names of one
    // repeated letter, whose counts overflow a bucket and go without the bound.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> letter(0, 25);
    std::vector<std::string> keys;
    for (size_t len : {128u, 300u, 1000u}) {
        std::string stem;
        for (size_t k = 0; k < len; ++k) stem += static_cast<char>('a' + letter(rng));
        const size_t limit = maxDistance(len);
        for (size_t step : {1u, 3u, 4u}) {
            for (size_t edits : {limit, limit + 1}) {
                std::string s = stem;
                for (size_t e = 0; e < edits; ++e) s[(e * step) % len] = '9';
                keys.push_back(s);
            }
        }
        keys.push_back(stem);
        keys.push_back(std::string(len, 'q'));
        keys.push_back(std::string(len - limit, 'q') + std::string(limit, 'r'));
    }
    const auto reference = lookalikePairsAllPairs(keys);
    ASSERT_GE(reference.size(), 20u);
    const JoinSettings ways[] = {{}, {.lookupCost = 0}, {.lookupCost = 1e9}};
    for (const auto& way : ways) EXPECT_EQ(expandPairs(matchNamesWith(keys, {}, way)), reference) << way.lookupCost;
}

TEST(LookalikePairs, LargeInputsUseTheParallelPathAndStayExact) {
    // Enough distinct names for several workers; short names keep the reference quick.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> len(6, 16), letter(0, 3);
    std::vector<std::string> keys;
    for (int k = 0; k < 2100; ++k) {
        std::string s;
        for (int l = len(rng); l > 0; --l) s += static_cast<char>('a' + letter(rng));
        keys.push_back(s);
    }
    EXPECT_EQ(lookalikePairs(keys), lookalikePairsAllPairs(keys));
}

TEST(LookalikePairs, NumberedNamesAreComparedInBatchesAndStayExact) {
    // Every name shares its parts with most others: the join compares whole lengths at once.
    std::vector<std::string> keys;
    for (int k = 1; k <= 1500; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "supplier %05d", k * 7 % 1600);
        keys.emplace_back(name);
    }
    keys.emplace_back("supplier 0001");  // shorter partners of other lengths
    keys.emplace_back("supplier 000012");
    EXPECT_EQ(lookalikePairs(keys), lookalikePairsAllPairs(keys));
    // Names over 200 different bytes would need too many masks: the join walks their postings instead.
    std::vector<std::string> wide;
    for (int k = 0; k < 800; ++k) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", k % 700);
        wide.push_back(std::string(1, static_cast<char>(0x30 + k % 200)) + "supplierx" + digits);
    }
    EXPECT_EQ(lookalikePairs(wide), lookalikePairsAllPairs(wide));
}

TEST(LengthBatch, FindsExactlyTheNamesWithinTheLimit) {
    // Lengths at each lane width's edges, texts shorter and longer, bytes beyond ASCII, partial batches.
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> letter(0, 3);
    for (size_t length : {1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u}) {
        std::string names;
        const size_t count = 37;
        for (size_t k = 0; k < count * length; ++k) names += "ab\xc3\xa9"[letter(rng)];
        const LengthBatch batch(names.data(), count, length);
        ASSERT_TRUE(batch.usable());
        for (int round = 0; round < 12; ++round) {
            std::string text = names.substr((round % count) * length, length);
            const size_t edits = std::uniform_int_distribution<size_t>(0, length / 3 + 1)(rng);
            for (size_t e = 0; e < edits; ++e) {
                const size_t at = std::uniform_int_distribution<size_t>(0, text.size())(rng);
                if (round % 3 == 0 && at < text.size()) text.erase(at, 1);
                else text.insert(at, 1, static_cast<char>('a' + letter(rng)));
            }
            const size_t limit = std::uniform_int_distribution<size_t>(0, length / 2 + 1)(rng);
            const size_t from = round % 5, to = count - round % 4;
            std::vector<LengthBatch::Hit> hits, expected;
            batch.within(text, from, to, limit, hits);
            for (size_t k = from; k < to; ++k) {
                const size_t d = editDistance(text, std::string_view(names).substr(k * length, length));
                if (d <= limit) expected.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(d)});
            }
            ASSERT_EQ(hits.size(), expected.size()) << length << " " << text << " " << limit;
            for (size_t h = 0; h < hits.size(); ++h) {
                EXPECT_EQ(hits[h].index, expected[h].index) << length;
                EXPECT_EQ(hits[h].distance, expected[h].distance) << length;
            }
        }
    }
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    EXPECT_FALSE(LengthBatch(bytes.data(), 17, 15).usable());
}

TEST(LookalikePairs, ThresholdFollowsTheDoubleExpression) {
    // 20 characters: 3 edits give exactly 0.85 in double arithmetic and pass; 4 do not.
    const std::vector<std::string> keys = {"abcdefghijklmnopqrst", "zzzdefghijklmnopqrst", "zzzzefghijklmnopqrst"};
    const auto pairs = lookalikePairs(keys);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (LookalikePair{0, 1, 1.0 - 3.0 / 20.0}));
    EXPECT_EQ(pairs[1], (LookalikePair{1, 2, 1.0 - 1.0 / 20.0}));
}

TEST(BoundedEditDistance, AgreesWithTheFullTableUpToTheLimit) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> letter(0, 2);
    // Up to 300 characters: one machine word, and several blocks of 64 with the band crossing them.
    for (int round = 0; round < 400; ++round) {
        std::string a, b;
        const size_t la = std::uniform_int_distribution<size_t>(0, round % 2 ? 90 : 300)(rng);
        for (size_t k = 0; k < la; ++k) a += static_cast<char>('a' + letter(rng));
        b = a;
        for (int e = std::uniform_int_distribution<int>(0, round % 2 ? 12 : 60)(rng); e > 0 && !b.empty(); --e) {
            const size_t at = std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng);
            switch (e % 3) {
            case 0: b[at] = static_cast<char>('a' + letter(rng)); break;
            case 1: b.erase(at, 1); break;
            default: b.insert(at, 1, static_cast<char>('a' + letter(rng)));
            }
        }
        if (round % 3 == 0) b.resize(b.size() / 2 + b.size() / 3);
        if (round % 5 == 0) std::swap(a, b);
        const size_t exact = editDistance(a, b);
        for (size_t limit : {size_t{0}, size_t{1}, size_t{3}, size_t{10}, size_t{45}, size_t{100}, size_t{400}}) {
            const size_t d = boundedEditDistance(a, b, limit);
            if (exact <= limit) {
                EXPECT_EQ(d, exact) << a << " / " << b << " limit " << limit;
            } else {
                EXPECT_GT(d, limit) << a << " / " << b << " limit " << limit;
            }
        }
    }
}

} // namespace
} // namespace corvanel::audit

namespace corvanel::audit {
namespace {

// Names that are each similar to many others ("supplier 0001" ... ) overflow a small link budget. The
// counts and nearest partners must stay exact, and every row before the first incomplete group must
// keep all its links and together hold at least the budget's worth of pairs.
TEST(NameMatches, LinkBudgetKeepsCountsExactAndTheFirstRowsComplete) {
    std::vector<std::string> keys;
    std::mt19937 rng(13);
    for (int k = 0; k < 600; ++k) {
        keys.push_back("supplier number " + std::to_string(1000 + k));
        if (k % 7 == 0) keys.push_back(keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)]);
    }
    const NameMatches full = matchNames(keys);
    ASSERT_EQ(full.linksCompleteThrough, NameMatches::kNoGroup);
    for (size_t budget : {1u, 50u, 400u}) {
        const NameMatches cut = matchNamesWith(keys, {}, {.linkBudget = budget});
        ASSERT_NE(cut.linksCompleteThrough, NameMatches::kNoGroup) << budget;
        EXPECT_EQ(cut.partners, full.partners);
        EXPECT_EQ(cut.nearestStart, full.nearestStart);
        EXPECT_EQ(cut.nearest, full.nearest);
        uint64_t pairsBefore = 0;
        for (uint32_t row = 0; row < keys.size(); ++row) {
            const uint32_t g = cut.groupOf[row];
            if (!cut.linksComplete(g)) break;
            const auto links = [&](const NameMatches& m) {
                return std::vector<NameMatches::Link>(m.links.begin() + m.linkStart[g], m.links.begin() + m.linkStart[g + 1]);
            };
            ASSERT_EQ(links(cut), links(full)) << "row " << row << ", budget " << budget;
            for (const auto& l : links(full))
                for (uint32_t k = full.memberStart[l.group]; k < full.memberStart[l.group + 1]; ++k)
                    pairsBefore += full.members[k] > row;
            for (uint32_t k = full.memberStart[g]; k < full.memberStart[g + 1]; ++k) pairsBefore += full.members[k] > row;
        }
        EXPECT_GE(pairsBefore, budget);
    }
    EXPECT_THROW(expandPairs(matchNamesWith(keys, {}, {.linkBudget = 1})), std::logic_error);
}

// Marked rows are counted among each group's partners, exactly like the partners themselves, also
// when the link budget drops links; the fast join and the reference agree.
TEST(NameMatches, MarkedPartnersAreCountedExactly) {
    std::mt19937 rng(17);
    std::vector<std::string> keys;
    for (int k = 0; k < 300; ++k) {
        keys.push_back(k % 11 == 0 ? "" : "supplier number " + std::to_string(1000 + k % 150));
        if (k % 5 == 0) keys.push_back(keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)]);
    }
    RowMarks marked(keys.size());
    for (size_t r = 0; r < keys.size(); ++r) marked[r] = std::uniform_int_distribution<int>(0, 9)(rng) == 0;

    const NameMatches full = matchNames(keys, {}, marked);
    std::vector<uint32_t> expected(keys.size(), 0);  // per row: its marked partners
    for (const auto& p : expandPairs(full)) {
        expected[p.i] += marked[p.j];
        expected[p.j] += marked[p.i];
    }
    for (uint32_t r = 0; r < keys.size(); ++r) {
        const uint32_t g = full.groupOf[r];
        if (g == NameMatches::kNoGroup) continue;
        EXPECT_EQ(full.markedPartners[g] - marked[r], expected[r]) << "row " << r;
    }
    EXPECT_EQ(matchNamesWith(keys, {}, {.linkBudget = 10}, marked).markedPartners, full.markedPartners);
    EXPECT_EQ(matchNamesAllPairs(keys, {}, marked).markedPartners, full.markedPartners);
    EXPECT_TRUE(matchNames(keys).markedPartners.empty());
}

} // namespace
} // namespace corvanel::audit
