#include "intake/sheet_reader.hpp"

#include "intake/xlsx_values.hpp"
#include "intake/xml_scanner.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace corvanel::intake {
namespace {

constexpr long kColumnLimit = 16'384;  // columns A to XFD

// Collects one row's cells (a later cell at the same column replaces the earlier one) and appends
// the record when it is not blank.
class RecordSink {
public:
    explicit RecordSink(RecordList& records) : records_(records) {}

    void beginRow() {
        cells_.clear();
        ordered_ = true;
    }
    void setCell(long column, std::string_view text) {
        if (!cells_.empty() && column <= cells_.back().first) ordered_ = false;
        cells_.emplace_back(column, text);
    }
    void endRow() {
        if (!ordered_) keepLastPerColumn();
        const auto nonBlank = std::find_if(cells_.begin(), cells_.end(), [](const auto& c) { return !text::isBlank(c.second); });
        if (nonBlank == cells_.end()) return;
        const size_t length = static_cast<size_t>(cells_.back().first) + 1;
        const size_t kept = std::min(length, width_);
        bool keptNonBlank = false;
        for (const auto& [column, cell] : cells_) {
            if (static_cast<size_t>(column) >= kept) break;
            keptNonBlank = keptNonBlank || !text::isBlank(cell);
            records_.addAt(static_cast<size_t>(column), cell);
        }
        records_.extendTo(kept);
        if (!keptNonBlank) records_.addAt(kept, nonBlank->second);  // still a record, as in the file
        records_.endRecord();
        // The table pads every row to the header's width, so a wide header makes every row costly:
        // stop as soon as the table could not be built anyway.
        if (!records_.fitsCells(kMaxTableCells)) throw TableReadError(kTooManyCellsMessage);
        if (width_ == std::numeric_limits<size_t>::max()) width_ = length;
    }

private:
    void keepLastPerColumn() {
        std::stable_sort(cells_.begin(), cells_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t out = 0;
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (i + 1 < cells_.size() && cells_[i + 1].first == cells_[i].first) continue;
            cells_[out++] = cells_[i];
        }
        cells_.resize(out);
    }

    RecordList& records_;
    std::vector<std::pair<long, std::string_view>> cells_;
    bool ordered_ = true;
    size_t width_ = std::numeric_limits<size_t>::max();
};

// Joins raw text segments as the tree would give them: a view of the text itself when that is the
// whole of it, else `scratch`. False for a reference the scanner does not take.
bool joinSegments(const std::vector<std::string_view>& segments, std::string& scratch, std::string_view& out) {
    if (segments.empty()) {
        out = {};
        return true;
    }
    if (segments.size() == 1 && !needsXmlDecoding(segments[0])) {
        out = segments[0];
        return true;
    }
    scratch.clear();
    for (auto s : segments)
        if (!decodeXmlText(s, scratch)) return false;
    out = scratch;
    return true;
}

// joinSegments, with a decoded text copied into the pool so that it outlives `scratch`.
bool joinSegments(const std::vector<std::string_view>& segments, TextPool& pool, std::string& scratch,
                  std::string_view& out) {
    if (!joinSegments(segments, scratch, out)) return false;
    if (!out.empty() && out.data() == scratch.data()) out = pool.add(out);
    return true;
}

std::string_view sharedStringAt(const SheetContext& context, std::string_view value) {
    const auto index = parseDecimal(text::trim(value));
    if (!index || *index < 0 || static_cast<size_t>(*index) >= context.sharedStrings.size()) return {};
    return context.sharedStrings[*index];
}

long styleIndex(std::optional<std::string_view> attribute) {
    if (!attribute) return -1;
    return parseDecimal(*attribute).value_or(-1);
}

// The cell text from its type, value, inline text and style.
std::string_view cellText(std::string_view type, bool hasValue, std::string_view value, std::string_view inlineText,
                          long style, const SheetContext& context, TextPool& pool) {
    if (type == "inlineStr") return inlineText;
    if (type == "s") return hasValue ? sharedStringAt(context, value) : std::string_view{};
    if (type == "b") return value == "1" ? "TRUE" : "FALSE";
    if (type == "e") return {};
    if (!value.empty() && context.isDateStyle(style)) return pool.add(serialToDateText(value, context.date1904));
    return value;
}

bool hasNul(std::string_view text) { return !text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr; }

void keepAlive(TextPool& pool, XmlText text) {
    pool.keep(std::make_shared<ByteBuffer>(std::move(text.bytes)));
}

} // namespace

bool readSharedStringsFast(std::string_view text, TextList& out) {
    XmlScanner scanner(text);
    bool inItem = false, inText = false;
    std::vector<std::string_view> segments;
    std::string scratch;
    for (;;) {
        switch (scanner.next()) {
        case XmlScanner::Token::unsupported: return false;
        case XmlScanner::Token::end: return true;
        case XmlScanner::Token::startTag: {
            if (inText) return false;  // markup inside a text run
            const std::string_view name = localName(scanner.name());
            if (name == "si") {
                if (inItem) return false;
                inItem = true;
                segments.clear();
            } else if (name == "t" && inItem) {
                inText = true;
            }
            break;
        }
        case XmlScanner::Token::endTag: {
            const std::string_view name = localName(scanner.name());
            if (inText && name == "t") {
                inText = false;
            } else if (inItem && name == "si") {
                std::string_view joined;
                if (!joinSegments(segments, scratch, joined)) return false;
                out.push_back(joined);
                inItem = false;
            }
            break;
        }
        case XmlScanner::Token::text:
            if (inText) segments.push_back(scanner.text());
            break;
        }
    }
}

void readSharedStringsTree(XmlText text, TextList& out) {
    const auto doc = parseXmlText(std::move(text), "shared strings");
    std::string joined;
    forEachElement(doc->document, "si", [&](pugi::xml_node item) {
        joined.clear();
        forEachElement(item, "t", [&](pugi::xml_node t) {
            appendInnerText(t, joined);
            return true;
        });
        out.push_back(joined);
        return true;
    });
}

TextList readSharedStrings(XmlText text) {
    ByteBuffer spare;
    return readSharedStrings(std::move(text), spare);
}

TextList readSharedStrings(XmlText text, ByteBuffer& spare) {
    TextList strings;
    // Decoded texts are never longer than their XML; capacity that stays unused costs no memory.
    strings.reserve(0, text.view().size());
    if (!hasNul(text.view()) && readSharedStringsFast(text.view(), strings)) {
        spare = std::move(text.bytes);
        return strings;
    }
    strings = TextList();
    readSharedStringsTree(std::move(text), strings);
    return strings;
}

// Once the first rows are read, reserves the record list for the whole part by their density:
// growth by doubling would copy tens of megabytes and touch twice the pages. The estimate is
// padded, and capacity that stays unused costs no memory.
void reserveByDensity(RecordList& records, size_t rowsBefore, size_t cellsBefore, size_t scanned, size_t total) {
    const double scale = 1.1 * static_cast<double>(total) / static_cast<double>(std::max<size_t>(scanned, 1));
    const auto grow = [&](size_t now, size_t before) {
        return now + static_cast<size_t>(static_cast<double>(now - before) * scale) + 1024;
    };
    const size_t cells = std::min(grow(records.cells.size(), cellsBefore), total / 4);
    const size_t rows = std::min(grow(records.size(), rowsBefore), total / 4);
    records.cells.reserve(cells);
    records.positions.reserve(cells);
    records.ends.reserve(rows);
    records.widths.reserve(rows);
}

bool readRowsFast(std::string_view text, const SheetContext& context, RecordList& records) {
    constexpr size_t kSampleRows = 1024;
    const size_t rowsBefore = records.size(), cellsBefore = records.cells.size();
    size_t rowsRead = 0;
    XmlScanner scanner(text);
    RecordSink sink(records);
    TextPool& pool = *records.pool;
    bool inRow = false, inCell = false, inValue = false, hasValue = false, inText = false;
    long column = 0, style = -1;
    std::string_view type;
    std::vector<std::string_view> valueSegments, textSegments;
    std::string scratch;
    for (;;) {
        switch (scanner.next()) {
        case XmlScanner::Token::unsupported: return false;
        case XmlScanner::Token::end: return true;
        case XmlScanner::Token::startTag: {
            if (inValue || inText) return false;  // markup inside a value or text run
            const std::string_view name = localName(scanner.name());
            if (name == "row") {
                if (inRow) return false;
                inRow = true;
                column = 0;
                sink.beginRow();
            } else if (name == "c" && inRow) {
                if (inCell) return false;
                inCell = true;
                hasValue = false;
                valueSegments.clear();
                textSegments.clear();
                if (auto ref = scanner.attribute("r")) {
                    const long at = columnIndexFromRef(*ref);
                    if (at >= 0) column = at;
                }
                type = scanner.attribute("t").value_or(std::string_view{});
                style = styleIndex(scanner.attribute("s"));
            } else if (name == "v" && inCell) {
                if (!hasValue) inValue = hasValue = true;  // only the first v counts
            } else if (name == "t" && inCell) {
                inText = true;
            }
            break;
        }
        case XmlScanner::Token::endTag: {
            const std::string_view name = localName(scanner.name());
            if (inValue && name == "v") {
                inValue = false;
            } else if (inText && name == "t") {
                inText = false;
            } else if (inCell && name == "c") {
                inCell = false;
                if (column < kColumnLimit) {
                    std::string_view value, inlineText;
                    if (!joinSegments(valueSegments, pool, scratch, value)) return false;
                    if (!joinSegments(textSegments, pool, scratch, inlineText)) return false;
                    sink.setCell(column, cellText(type, hasValue, value, inlineText, style, context, pool));
                }
                ++column;
            } else if (inRow && name == "row") {
                inRow = false;
                sink.endRow();
                if (++rowsRead == kSampleRows)
                    reserveByDensity(records, rowsBefore, cellsBefore, scanner.offset(), text.size());
            }
            break;
        }
        case XmlScanner::Token::text:
            if (inValue) valueSegments.push_back(scanner.text());
            else if (inText) textSegments.push_back(scanner.text());
            break;
        }
    }
}

void readRowsTree(XmlText text, const SheetContext& context, RecordList& records) {
    const auto doc = parseXmlText(std::move(text), "first worksheet");
    RecordSink sink(records);
    TextPool& pool = *records.pool;
    std::string value, inlineText;
    forEachElement(doc->document, "row", [&](pugi::xml_node row) {
        sink.beginRow();
        long column = 0;
        forEachElement(row, "c", [&](pugi::xml_node cell) {
            if (const pugi::xml_attribute ref = cell.attribute("r")) {
                const long at = columnIndexFromRef(ref.value());
                if (at >= 0) column = at;
            }
            if (column < kColumnLimit) {
                const pugi::xml_attribute typeAttribute = cell.attribute("t");
                const pugi::xml_attribute styleAttribute = cell.attribute("s");
                const long style = styleAttribute ? styleIndex(std::string_view(styleAttribute.value())) : -1;
                value.clear();
                inlineText.clear();
                const pugi::xml_node v = firstElement(cell, "v");
                if (v) appendInnerText(v, value);
                forEachElement(cell, "t", [&](pugi::xml_node t) {
                    appendInnerText(t, inlineText);
                    return true;
                });
                const std::string_view text = cellText(typeAttribute ? typeAttribute.value() : "", bool(v), value,
                                                       inlineText, style, context, pool);
                // The tree goes away after this part, so texts that point into it are copied.
                sink.setCell(column, text.data() == value.data() || text.data() == inlineText.data() ? pool.add(text) : text);
            }
            ++column;
            return true;
        });
        sink.endRow();
        return true;
    });
}

void readRows(XmlText text, const SheetContext& context, RecordList& records) {
    if (!hasNul(text.view()) && readRowsFast(text.view(), context, records)) {
        keepAlive(*records.pool, std::move(text));
        return;
    }
    records.clear();
    readRowsTree(std::move(text), context, records);
}

} // namespace corvanel::intake
