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
    std::vector<std::string_view> sharedStrings;
    std::vector<bool> dateStyles;  // by cell style index
    bool date1904 = false;

    bool isDateStyle(long style) const {
        return style >= 0 && static_cast<size_t>(style) < dateStyles.size() && dateStyles[style];
    }
};

// The text of each si element: the inner texts of its t elements (rich and phonetic runs) joined.
// The views point into `text` (which `pool` takes over) or into `pool`.
std::vector<std::string_view> readSharedStrings(XmlText text, TextPool& pool);

// Appends the first worksheet's non-blank records to `records`. Records after the first are cut
// to the first record's width (keeping one non-blank cell beyond it if that is all that makes the
// record non-blank): the table drops those cells anyway, and a sparse row far to the right must
// not cost thousands of empty cells.
void readRows(XmlText text, const SheetContext& context, RecordList& records);

// The two readers, exposed for tests and fuzzing. The fast ones give false, having added nothing
// that matters, when the part is not of the plain shape; the tree ones throw TableReadError with
// `label` on malformed XML.
bool readSharedStringsFast(std::string_view text, TextPool& pool, std::vector<std::string_view>& out);
void readSharedStringsTree(XmlText text, TextPool& pool, std::vector<std::string_view>& out);
bool readRowsFast(std::string_view text, const SheetContext& context, RecordList& records);
void readRowsTree(XmlText text, const SheetContext& context, RecordList& records);

} // namespace corvanel::intake
