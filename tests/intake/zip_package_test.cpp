/*
 * Builds ZIP archives in memory, some with contradictory or overwritten fields, and checks the
 * parts XlsxPackage returns or the exact text of the TableReadError it throws. Opening a package
 * judges the directory, including the entry count and declared sizes, while reading a part judges
 * the bytes actually produced. The helpers turn both outcomes into strings, so success and failure
 * are compared the same way. Limits on produced bytes build up inside one package object, so the
 * test for the running total keeps a single package for its reads.
 */
#include "intake/zip_package.hpp"

#include "deflate_writer.hpp"
#include "intake/data_table.hpp"

#include <gtest/gtest.h>

using namespace corvanel::intake;
using namespace corvanel::testing;

namespace {

// Runs the constructor alone, so a message from here proves the archive was refused before a part
// was read. An exception of another type isn't caught and fails the test.
std::string openFailure(const std::string& archive) {
    try {
        XlsxPackage p(archive);
    } catch (const TableReadError& e) {
        return e.what();
    }
    return "opened";
}

// Opening and reading share one try block, so the result is the first error from either step. A
// missing entry isn't an error for readPart and shows up as "absent".
std::string readFailure(const std::string& archive, const std::string& name) {
    try {
        XlsxPackage p(archive);
        auto part = p.readPart(name);
        return part ? "read" : "absent";
    } catch (const TableReadError& e) {
        return e.what();
    }
}

// The bytes are copied into a string before the part and the package go out of scope, so no view
// outlives them. The copy uses the view's length, which keeps embedded zero bytes.
std::string readText(const std::string& archive, const std::string& name) {
    XlsxPackage p(archive);
    auto part = p.readPart(name);
    return part ? std::string(part->view()) : "<absent>";
}

// Writes the value low byte first, as ZIP fields are stored: 0x7FFFFFF0 becomes F0 FF FF 7F. There
// is no bounds check, so all four bytes from the offset must already exist in the string.
void patch32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void patch16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

} // namespace

TEST(NormalizeEntryName, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"/xl//worksheets/./sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/foo/../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"../../xl/a.xml", "xl/a.xml"},
        {"///", ""},
        {"Xl\\Back\\Slash.xml", "Xl\\Back\\Slash.xml"},
        {"a/b/../../..", ""},
    };
    // A ".." with nothing left to remove is dropped, so "a/b/../../.." ends empty instead of
    // climbing above the root. Backslashes and letter case pass through untouched.
    for (auto [in, out] : cases) EXPECT_EQ(normalizeEntryName(in), out) << in;
}

TEST(XlsxPackage, ReadsStoredDeflatedAndDescriptorEntries) {
    ZipItem descriptor = deflated("xl/d.xml", "streamed <x/>");
    descriptor.dataDescriptor = true;
    ZipItem slash = stored("/xl/slash.xml", "leading slash");
    ZipItem first = stored("xl/dup.xml", "first");
    // This name normalizes to xl/dup.xml, the same key as the item before it. The later directory
    // entry wins, which the read below expects.
    ZipItem later = stored("xl/./dup.xml", "later");
    const std::string a =
        buildZip({stored("xl/s.bin", std::string("\0\x01\xFFstored", 9)), deflated("xl/z.xml", std::string(5000, 'q') + "end"),
                  descriptor, slash, first, later})
            .archive;
    EXPECT_EQ(readText(a, "xl/s.bin"), std::string("\0\x01\xFFstored", 9));
    EXPECT_EQ(readText(a, "xl/z.xml"), std::string(5000, 'q') + "end");
    EXPECT_EQ(readText(a, "xl/d.xml"), "streamed <x/>");
    EXPECT_EQ(readText(a, "xl/slash.xml"), "leading slash");
    EXPECT_EQ(readText(a, "xl/dup.xml"), "later");
    // Lookup is case-sensitive, so the upper-case spelling of an existing entry finds nothing.
    EXPECT_EQ(readText(a, "XL/S.BIN"), "<absent>");
}

TEST(XlsxPackage, FindsTheDirectoryBehindTheLongestComment) {
    // A signature-like sequence inside the comment, after the real record, is taken as the record.
    std::string comment(65535, 'c');
    std::string a = buildZip({stored("a.xml", "A")}, comment).archive;
    EXPECT_EQ(readText(a, "a.xml"), "A");
    // The end record is 22 bytes and its comment length is a 16-bit field, so 65535 + 22 = 65557
    // bytes from the end is the furthest the record can start.
    const ZipLayout z = buildZip({stored("a.xml", "A")}, std::string(65535, 'c'));
    std::string fake = z.archive;
    // A copy of the real record placed near the end of the comment, declaring 5,000 entries.
    std::string record = z.archive.substr(z.endOfDirectoryOffset, 22);
    // Offset 10 holds the total entry count. Raising it above the 4096 limit gives the copied
    // record an error of its own, which shows that the copy was used and not the real record.
    patch16(record, 10, 5000);
    fake.replace(fake.size() - 100, 22, record);
    EXPECT_EQ(openFailure(fake), "This XLSX workbook contains too many archive entries.");
    // One more comment byte puts the record out of reach.
    std::string tooFar = buildZip({stored("a.xml", "A")}, std::string(65535, 'c')).archive + "x";
    EXPECT_EQ(openFailure(tooFar), "This XLSX file is not a valid ZIP-based workbook.");
}

TEST(XlsxPackage, EntryCountLimit) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 4096; ++i) items.push_back(stored("f" + std::to_string(i), ""));
    EXPECT_EQ(openFailure(buildZip(items).archive), "opened");
    items.push_back(stored("one-more", ""));
    EXPECT_EQ(openFailure(buildZip(items).archive), "This XLSX workbook contains too many archive entries.");
    // The archive holds one entry but its end record declares 65535, so the declared count is
    // enough for refusal.
    EXPECT_EQ(openFailure(buildZip({stored("a", "")}, "", 65535).archive),
              "This XLSX workbook contains too many archive entries.");
}

TEST(XlsxPackage, DeclaredSizeLimits) {
    // The items carry no data and differ only in the size they declare, so these limits are tested
    // without producing large output.
    auto declaring = [](std::vector<int64_t> sizes) {
        std::vector<ZipItem> items;
        for (size_t i = 0; i < sizes.size(); ++i) {
            ZipItem it = stored("e" + std::to_string(i), "");
            it.uncompressedSize = sizes[i];
            items.push_back(it);
        }
        return openFailure(buildZip(items).archive);
    };
    // Both limits are inclusive: entry plus (total - entry) is exactly the total and opens, and
    // one more byte doesn't. The case relies on total - entry being no larger than the entry
    // limit, or the per-entry message would come first.
    const int64_t entry = kMaxEntryBytes, total = kMaxPackageBytes;
    EXPECT_EQ(declaring({entry}), "opened");
    EXPECT_EQ(declaring({entry + 1}), "An XLSX archive entry expands beyond the safe limit.");
    EXPECT_EQ(declaring({0xFFFFFFFF}), "An XLSX archive entry expands beyond the safe limit.");  // no ZIP64 meaning
    EXPECT_EQ(declaring({entry, total - entry}), "opened");
    EXPECT_EQ(declaring({entry, total - entry, 1}), "This XLSX workbook expands beyond the safe limit.");
}

TEST(XlsxPackage, InflatedSizeLimits) {
    // Entries that understate their size are still stopped at the limit as they inflate.
    auto zeros = [](const char* name, size_t n, int64_t declared) {
        ZipItem it;
        it.name = name, it.data = zeroStream(n), it.method = 8, it.uncompressedSize = declared;
        return it;
    };
    // The declared sizes must pass the opening checks, or the constructor would throw and the
    // inflating limit would go untested. "over" passes the limit by one byte after declaring 20
    // bytes less than it, and "liar" declares just 10.
    const std::string a = buildZip({zeros("fits", kMaxEntryBytes, kMaxEntryBytes), zeros("over", kMaxEntryBytes + 1, kMaxEntryBytes - 20),
                                    zeros("liar", kMaxEntryBytes + 1, 10)})
                              .archive;
    XlsxPackage p(a);
    EXPECT_EQ(p.readPart("fits")->size(), kMaxEntryBytes);
    for (const char* name : {"over", "liar"}) {
        try {
            p.readPart(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const TableReadError& e) {
            EXPECT_STREQ(e.what(), "An XLSX archive entry expands beyond the safe limit.");
        }
    }
}

TEST(XlsxPackage, ProducedTotalLimit) {
    // Four reads of a quarter of the total pass; one byte more fails.
    const size_t quarter = kMaxPackageBytes / 4;
    // The directory declares only a quarter plus one byte, so opening succeeds and the failure has
    // to come from the running total. That total counts repeated reads of the same part, and
    // stored bytes as well as inflated ones. The quarter must divide the total evenly, or the last
    // byte would still fit.
    ZipItem part;
    part.name = "p", part.data = zeroStream(quarter), part.method = 8, part.uncompressedSize = static_cast<int64_t>(quarter);
    const std::string a = buildZip({part, stored("s", "x")}).archive;
    XlsxPackage p(a);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(p.readPart("p")->size(), quarter);
    try {
        p.readPart("s");
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "This XLSX file is too large to open safely.");
    }
}

TEST(XlsxPackage, DamageMessages) {
    const ZipLayout good = buildZip({stored("a.xml", "A"), deflated("b.xml", "BBBB")});
    const size_t dir = good.directoryOffset;
    const size_t eocd = good.endOfDirectoryOffset;
    struct Case {
        const char* name;
        std::string archive;
        const char* entry;
        const char* message;
    };
    std::vector<Case> cases;
    // Each mutation works on its own copy of the good archive, so cases don't affect one another.
    // Offsets from dir fall in the directory record of a.xml, the first entry, and offsets from
    // eocd fall in the end record.
    auto add = [&](const char* name, auto mutate, const char* entry, const char* message) {
        std::string a = good.archive;
        mutate(a);
        cases.push_back({name, a, entry, message});
    };
    // The end record takes at least 22 bytes, so 21 is the longest input that can't hold one.
    add("shorter than a directory end", [](std::string& a) { a = a.substr(0, 21); }, "a.xml",
        "This XLSX file is not a valid ZIP-based workbook.");
    add("no directory end", [&](std::string& a) { a[eocd] = 'X'; }, "a.xml", "This XLSX file is not a valid ZIP-based workbook.");
    add("directory offset past the end", [&](std::string& a) { patch32(a, eocd + 16, 0x7FFFFFF0); }, "a.xml",
        "The XLSX archive is truncated.");
    add("directory record without signature", [&](std::string& a) { a[dir] = 'X'; }, "a.xml",
        "The XLSX archive directory is damaged.");
    // The signature is planted ten bytes before the end record, so it passes that check. Those ten
    // bytes plus the 22 of the end record make 32, short of the 46 a directory record needs.
    add("directory record cut short", [&](std::string& a) { patch32(a, eocd + 16, static_cast<uint32_t>(eocd - 10)); a.replace(eocd - 10, 4, "PK\x01\x02"); },
        "a.xml", "The XLSX archive is truncated.");
    add("name runs past the end", [&](std::string& a) { patch16(a, dir + 28, 0xFFFF); }, "a.xml",
        "The XLSX archive directory is truncated.");
    // Bit 0 of the flags at offset 8 marks an entry as encrypted.
    add("encrypted entry", [&](std::string& a) { patch16(a, dir + 8, 1); }, "a.xml",
        "Password-protected XLSX files are not supported.");
    add("local header past the end", [&](std::string& a) { patch32(a, dir + 42, 0x7FFFFFF0); }, "a.xml",
        "The XLSX archive is truncated.");
    add("local header without signature", [&](std::string& a) { a[0] = 'X'; }, "a.xml",
        "The XLSX archive contains a damaged file entry.");
    add("local header fields past the end", [&](std::string& a) { patch32(a, dir + 42, static_cast<uint32_t>(a.size() - 4)); a.replace(a.size() - 4, 4, "PK\x03\x04"); },
        "a.xml", "The XLSX archive is truncated.");
    // Offset 20 is the compressed size, which now reaches far beyond the archive although the
    // headers are intact.
    add("entry data past the end", [&](std::string& a) { patch32(a, dir + 20, 0x00FFFFFF); }, "a.xml",
        "The XLSX archive entry is truncated.");
    add("unsupported method", [&](std::string& a) { patch16(a, dir + 10, 12); }, "a.xml",
        "This XLSX file uses an unsupported ZIP compression method.");
    {
        // b.xml with a dynamic block whose code-length code is oversubscribed.
        BitWriter w;
        // Final block, dynamic type, then three zero counts. The last zero means four code-length
        // entries follow, the minimum.
        w.bits(1, 1), w.bits(2, 2), w.bits(0, 5), w.bits(0, 5), w.bits(0, 4);
        // Four codes of length 1 are declared, but one bit can tell only two apart, so the table
        // can't be built.
        for (int i = 0; i < 4; ++i) w.bits(1, 3);
        ZipItem bad;
        // The zero padding keeps input available after the bad table. Without it the stream could
        // simply run out, which isn't reported as damage, as the cut-stream test shows.
        bad.name = "b.xml", bad.data = w.finish() + std::string(8, '\0'), bad.method = 8, bad.uncompressedSize = 4;
        cases.push_back({"damaged deflate stream", buildZip({bad}).archive, "b.xml", "The XLSX file contains a damaged part."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readFailure(c.archive, c.entry), c.message);
    }
}

TEST(XlsxPackage, CutStreamIsNotAnErrorHere) {
    ZipItem cut = deflated("c.xml", std::string(20000, 'a') + "tail");
    cut.data.resize(cut.data.size() / 2);
    const std::string a = buildZip({cut}).archive;
    const std::string got = readText(a, "c.xml");
    // The full text is 20000 + 4 = 20004 bytes, so a cut stream must give less. The exact length
    // isn't fixed; what does come out has to be an unaltered prefix, without any of the tail.
    EXPECT_LT(got.size(), 20004u);
    EXPECT_EQ(got, std::string(got.size(), 'a'));
}

TEST(XlsxPackage, RequirePartNamesTheEntry) {
    const std::string a = buildZip({stored("a.xml", "A")}).archive;
    XlsxPackage p(a);
    try {
        // Unlike readPart, which returns an empty result for a missing entry, requirePart throws
        // and puts the requested name in the message.
        p.requirePart("xl/workbook.xml");
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "The XLSX file is missing xl/workbook.xml.");
    }
}
