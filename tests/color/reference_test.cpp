// Compares the generator with the reference Material colour library (npm
// @material/material-color-utilities 0.4.0) run under node: every role of the tonal-spot scheme for
// a set of seeds in both brightnesses, plus the HCT conversions and the solver on their own so a
// mismatch points at its layer. Skips only when node or the installed package is missing.
#include "color_json.hpp"
#include "shell/color/scheme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace corvanel::color {
namespace {

namespace fs = std::filesystem;
using testing::argbFromHex;
using testing::hexFromArgb;
using testing::readJson;

// Setup runs once per suite and leaves one of three outcomes in the statics: a reason to skip, an
// error, or the parsed reference data. They have to be static because gtest builds a new fixture
// object for each test. SetUp() then turns the recorded outcome into a skip or a failure of each
// test.
class Reference : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path modules = CORVANEL_COLOR_REFERENCE_MODULES;
        const fs::path package = modules / "@material" / "material-color-utilities" / "package.json";
        const fs::path esbuild = modules / ".bin" / "esbuild";
        // The command's output is discarded, so only the shell's exit status counts, and zero
        // means node was found.
        if (std::system("command -v node >/dev/null 2>&1") != 0) {
            skipReason_ = "node is not installed (scripts/setup.sh installs it)";
            return;
        }
        if (!fs::exists(package) || !fs::exists(esbuild)) {
            skipReason_ = "the reference package is not installed in " + modules.string() +
                          " (run scripts/setup.d/20-color-reference.sh)";
            return;
        }
        // The expected colours are computed by whatever package is installed, so another version
        // could differ for good reason. A version mismatch therefore skips the tests instead of
        // failing them.
        const std::string version = readJson(package.string()).value("version", "");
        if (version != "0.4.0") {
            skipReason_ = "the installed reference package is version " + version +
                          ", not 0.4.0 (run scripts/setup.d/20-color-reference.sh)";
            return;
        }
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer. That is why the string is not const and is passed through
        // data().
        std::string dirTemplate = (fs::temp_directory_path() / "corvanel-color-XXXXXX").string();
        if (!mkdtemp(dirTemplate.data())) {
            setupError_ = "cannot create a temporary folder";
            return;
        }
        const fs::path dir = dirTemplate;
        const fs::path bundle = dir / "reference.mjs";
        const fs::path output = dir / "reference.json";
        // The script imports the package by name; NODE_PATH lets esbuild find it outside the
        // script's own folder.
        const std::string command = "NODE_PATH='" + modules.string() + "' '" + esbuild.string() + "' '" +
                                    CORVANEL_COLOR_REFERENCE_SCRIPT + "' --bundle --platform=node --format=esm"
                                    " --log-level=warning --outfile='" + bundle.string() + "' && node '" +
                                    bundle.string() + "' > '" + output.string() + "'";
        // The && runs node only after esbuild has succeeded, so a non-zero status covers a failure
        // of either step. The whole command goes into the message so it can be repeated by hand.
        if (std::system(command.c_str()) != 0) {
            setupError_ = "the reference script failed: " + command;
        } else {
            reference_ = readJson(output.string());
        }
        // The folder goes on both paths. By now the JSON is held in memory and no test reads the
        // files again.
        fs::remove_all(dir);
    }

    // The skip is tested first. Both the skip and a fatal failure here keep the test body from
    // running, so no body sees reference_ before it is filled.
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(setupError_.empty()) << setupError_;
    }

    static inline std::string skipReason_;
    static inline std::string setupError_;
    static inline nlohmann::json reference_;
};

// Distance the short way round the hue circle, at most 180. For 359.9 and 0.1 the plain difference
// is 359.8, and min(359.8, 0.2) gives 0.2.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST_F(Reference, HctOfColoursAgrees) {
    // Indexing a missing section of this non-const JSON inserts a null, which counts as empty. The
    // assertion thus also catches a section the script did not write, where the loop alone would
    // pass without comparing anything.
    ASSERT_FALSE(reference_["hct"].empty());
    for (const auto& c : reference_["hct"]) {
        const std::string hex = c["argb"];
        const Hct hct = hctFromArgb(argbFromHex(hex));
        EXPECT_NEAR(hct.tone, c["tone"].get<double>(), 1e-9) << hex;
        EXPECT_NEAR(hct.chroma, c["chroma"].get<double>(), 1e-7) << hex;
        // The hue of a grey is the angle of rounding noise.
        if (c["chroma"].get<double>() > 1e-3) {
            EXPECT_LT(hueDistance(hct.hue, c["hue"]), 1e-7) << hex;
        }
    }
}

// Mismatches are counted and reported once at the end, so a broken solver gives a total and a few
// samples instead of one failure per colour.
TEST_F(Reference, SolverFindsTheSameColours) {
    ASSERT_FALSE(reference_["solved"].empty());
    int mismatches = 0;
    std::ostringstream examples;
    for (const auto& c : reference_["solved"]) {
        const double hue = c["hue"], chroma = c["chroma"], tone = c["tone"];
        const std::string expected = c["argb"];
        const std::string actual = hexFromArgb(argbFromHct(hue, chroma, tone));
        // The counter moves only when the colours differ, because && stops early. The first ten
        // mismatches are listed, and later ones are still counted.
        if (actual != expected && ++mismatches <= 10)
            examples << "\n  hct(" << hue << ", " << chroma << ", " << tone << "): " << actual << ", reference "
                     << expected;
    }
    EXPECT_EQ(mismatches, 0) << "of " << reference_["solved"].size() << " solved colours" << examples.str();
}

TEST_F(Reference, TonalPalettesAgree) {
    for (const auto& p : reference_["palettes"]) {
        const TonalPalette palette{p["hue"], p["chroma"]};
        // JSON object keys are strings, so each tone is converted back to a number before the
        // palette is asked for it.
        for (const auto& [tone, hex] : p["tones"].items())
            EXPECT_EQ(hexFromArgb(palette.tone(std::stod(tone))), hex.get<std::string>())
                << "hue " << palette.hue << " chroma " << palette.chroma << " tone " << tone;
    }
}

TEST_F(Reference, EveryRoleOfEverySeedAgrees) {
    // Each entry is one seed in one brightness, so 20 seeds tried light and dark make up the
    // minimum of 40.
    ASSERT_GE(reference_["schemes"].size(), 40u);
    for (const auto& s : reference_["schemes"]) {
        const std::string seed = s["seed"];
        const bool dark = s["dark"];
        const Scheme scheme = tonalSpotScheme(argbFromHex(seed), dark);
        // The role table drives the comparison through pointers to Scheme fields. A role added to
        // the table must also be written by the reference script, or the next assertion stops the
        // test.
        for (const SchemeRole& role : schemeRoles()) {
            const std::string name(role.name);
            ASSERT_TRUE(s["colours"].contains(name)) << name;
            EXPECT_EQ(hexFromArgb(scheme.*role.field), s["colours"][name].get<std::string>())
                << seed << (dark ? " dark " : " light ") << name;
        }
    }
}

} // namespace
} // namespace corvanel::color
