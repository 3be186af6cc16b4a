// The shared strings and the rows of a worksheet, read into views that the records' pool keeps
// alive. Each part is read by the streaming scanner when it has the plain shape real writers
// produce, else by the document tree; both give the same texts.
#pragma once
#include "intake/data_table.hpp"
#include "intake/xml_part.hpp"

#include <string_view>
#include <vector>

namespace corvanel::intake {

struct SheetContext {
    TextList sharedStrings;
    std::vector<bool> dateStyles;  // by cell style index
    bool date1904 = false;

    bool isDateStyle(long style) const {
        return style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[style];
    }
};

// The text of each si element: the inner texts of its t elements (rich and phonetic runs) joined,
// copied into one list (four bytes per string besides its text), so the part can go.
TextList readSharedStrings(XmlText text);
// The same, handing the part's memory to `spare` when the part is read without a tree, so that
// the worksheet can be inflated into it.
TextList readSharedStrings(XmlText text, ByteBuffer& spare);

// Appends the first worksheet's non-blank records to `records`; cells may point into `context`,
// which must outlive them. Records after the first are cut
// to the first record's width (keeping one non-blank cell beyond it if that is all that makes the
// record non-blank): the table drops those cells anyway, and a sparse row far to the right must
// not cost thousands of empty cells.
void readRows(XmlText text, const SheetContext& context, RecordList& records);

// The two readers, exposed for tests and fuzzing. The fast ones give false, having added nothing
// that matters, when the part is not of the plain shape; the tree ones throw TableReadError with
// `label` on malformed XML.
bool readSharedStringsFast(std::string_view text, TextList& out);
void readSharedStringsTree(XmlText text, TextList& out);
bool readRowsFast(std::string_view text, const SheetContext& context, RecordList& records);
void readRowsTree(XmlText text, const SheetContext& context, RecordList& records);

} // namespace corvanel::intake
