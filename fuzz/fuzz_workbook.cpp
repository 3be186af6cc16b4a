// The input as a whole workbook (only TableReadError may escape), and as worksheet, shared-strings
// and styles XML: whenever the streaming readers accept it, they read what the tree reads.
#include "intake/data_table.hpp"
#include "intake/sheet_reader.hpp"
#include "intake/style_reader.hpp"
#include "intake/xlsx_reader.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace corvanel::intake;

// Turns the rows of either reader into plain nested vectors of strings, so that != compares row
// count, cells per row and cell text.
std::vector<std::vector<std::string>> copy(const RecordList& list) {
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i].begin(), list[i].end());
    return out;
}

// The check runs one way: a fast reader that returns false ends its comparison, while one that
// returns true obliges the tree reader to parse the same text without a TableReadError and to give
// an equal result. The same text is tried as all three kinds of XML.
void compareSheetReaders(std::string_view bytes) {
    XmlText text;
    try {
        text = prepareXmlText(ByteBuffer::copyOf(bytes));
    } catch (const TableReadError&) {
        return;
    }
    SheetContext context;
    // Indices 0 and 1 exist in both lists and style 1 alone is a date; any higher index is out of
    // range.
    context.sharedStrings = {"zero", "one"};
    context.dateStyles = {false, true};
    const std::string view(text.view());
    // Text holding a NUL character is not compared at all.
    if (view.find('\0') != std::string::npos) return;

    RecordList fast;
    if (readRowsFast(view, context, fast)) {
        RecordList tree;
        try {
            readRowsTree(prepareXmlText(ByteBuffer::copyOf(view)), context, tree);
        } catch (const TableReadError&) {
            std::abort();  // the scanner accepted what the parser calls malformed
        }
        if (copy(fast) != copy(tree)) std::abort();
    }
    TextList fastStrings, treeStrings;
    if (readSharedStringsFast(view, fastStrings)) {
        try {
            readSharedStringsTree(prepareXmlText(ByteBuffer::copyOf(view)), treeStrings);
        } catch (const TableReadError&) {
            std::abort();
        }
        if (fastStrings != treeStrings) std::abort();
    }
    std::vector<bool> fastStyles;
    if (readDateStylesFast(view, fastStyles)) {
        try {
            if (fastStyles != readDateStylesTree(prepareXmlText(ByteBuffer::copyOf(view)))) std::abort();
        } catch (const TableReadError&) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        // Any exception other than TableReadError leaves the function uncaught, which libFuzzer
        // reports as a crash.
        readXlsxRecords(std::make_shared<const std::string>(bytes));
    } catch (const TableReadError&) {
    }
    // Runs even when the workbook was rejected, since raw XML is not a ZIP archive.
    compareSheetReaders(bytes);
    return 0;
}
