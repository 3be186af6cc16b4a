// The executable's Windows resources are compiled only on Windows; these checks catch a broken
// manifest, icon or version block on every platform.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Binary mode keeps the icon's bytes and the script's line ends unchanged. A file that cannot be
// opened gives an empty string, which the callers' size and text checks then report.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes from the highest byte down: bytes 34 12 with width 2 give 0x12, then 0x1234. The cast stops
// bytes from 0x80 up being sign-extended, and at() throws on a cut-off file, which fails the test.
std::uint32_t readLe(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

TEST(Win32Resources, ManifestAsksForNoElevationPerMonitorV2AndWindows10) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(CORVANEL_MANIFEST)) << "manifest is not well-formed XML";
    // A missing element gives a null node whose values read as "", so the comparisons fail instead
    // of crashing.
    const pugi::xml_node level = doc.select_node("//requestedExecutionLevel").node();
    EXPECT_STREQ(level.attribute("level").value(), "asInvoker");
    EXPECT_STREQ(level.attribute("uiAccess").value(), "false");
    EXPECT_STREQ(doc.select_node("//dpiAwareness").node().text().get(), "PerMonitorV2");
    // Looks at the first supportedOS element, so this id has to lead the list.
    EXPECT_STREQ(doc.select_node("//supportedOS").node().attribute("Id").value(),
                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
}

TEST(Win32Resources, IconHasEveryRequiredSizeWithTheLargestAsPng) {
    const std::string ico = readFile(CORVANEL_ICON);
    ASSERT_GE(ico.size(), 6u);
    ASSERT_EQ(readLe(ico, 0, 2), 0u);  // reserved
    ASSERT_EQ(readLe(ico, 2, 2), 1u);  // type: icon
    const std::uint32_t count = readLe(ico, 4, 2);
    std::set<unsigned> sizes;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A 6-byte header is followed by 16-byte entries, so the third entry starts at 6 + 32 =
        // 38.
        const std::size_t entry = 6 + 16 * i;
        // The width field is one byte and cannot hold 256, so the format writes it as 0.
        const unsigned width = static_cast<unsigned char>(ico.at(entry)) == 0 ? 256 : static_cast<unsigned char>(ico.at(entry));
        const std::uint32_t length = readLe(ico, entry + 8, 4);
        const std::uint32_t offset = readLe(ico, entry + 12, 4);
        // Added in 64 bits, because two large 32-bit values could wrap round and pass. It must
        // stop the test here, since compare() below throws for an offset past the end.
        ASSERT_LE(std::uint64_t{offset} + length, ico.size()) << width;
        const bool png = ico.compare(offset, 4, "\x89PNG") == 0;
        // Checked both ways: the 256 px image must be PNG and smaller ones must not be.
        EXPECT_EQ(png, width == 256) << width << " px image stored as " << (png ? "PNG" : "bitmap");
        sizes.insert(width);
    }
    // A set ignores repeats, so a second image of a listed size is accepted, but an extra size is
    // not.
    EXPECT_EQ(sizes, (std::set<unsigned>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(Win32Resources, ResourceScriptCarriesIconVersionAndManifest) {
    const std::string rc = readFile(CORVANEL_RESOURCE_SCRIPT);
    // Version 1.0.3+4 appears as four numbers, 1,0,3,4, in the fixed fields. The line end there
    // keeps 1,0,3,40 from matching.
    for (const char* line : {"101 ICON \"" CORVANEL_ICON "\"",
                             "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"" CORVANEL_MANIFEST "\"",
                             " FILEVERSION 1,0,3,4\n", " PRODUCTVERSION 1,0,3,4\n",
                             "VALUE \"FileVersion\", \"1.0.3+4\"", "VALUE \"ProductVersion\", \"1.0.3+4\"",
                             "VALUE \"CompanyName\", \"kelmora\"",
                             "VALUE \"FileDescription\", \"Corvanel by kelmora\"",
                             "VALUE \"InternalName\", \"corvanel_desk\"",
                             "VALUE \"OriginalFilename\", \"corvanel_desk.exe\"",
                             "VALUE \"ProductName\", \"Corvanel\""})
        EXPECT_NE(rc.find(line), std::string::npos) << line;
    // Placeholders are recognised by their @ sign, so the script cannot use that character for
    // anything else.
    EXPECT_EQ(rc.find('@'), std::string::npos) << "unreplaced placeholder";
}

}  // namespace
