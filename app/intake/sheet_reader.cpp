#include "intake/sheet_reader.hpp"

#include "intake/xlsx_values.hpp"
#include "intake/xml_scanner.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (!value.empty() && value.size() <= 9) {
        // Plain digits, as every writer gives the index: no trimming or sign to consider.
        size_t index = 0;
        bool digits = true;
        for (char c : value) {
            digits = digits && c >= '0' && c <= '9';
            index = index * 10 + static_cast<size_t>(c - '0');
        }
        if (digits) return index < context.sharedStrings.size() ? context.sharedStrings[index] : std::string_view{};
    }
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

// A literal of N - 1 bytes at p; the size is a constant, so the comparison is a few instructions.
template <size_t N>
bool isAt(const char* p, const char* end, const char (&literal)[N]) {
    return static_cast<size_t>(end - p) >= N - 1 && std::memcmp(p, literal, N - 1) == 0;
}

// The next '<' from p (nullptr when there is none), noting whether the text before it needs
// decoding (as needsXmlDecoding tells). Texts here are mostly a few bytes, too short to repay a
// library call per search.
const char* textEnd(const char* p, const char* end, bool& needsDecoding) {
    uint8_t seen = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lt)));
        unsigned special = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, amp), _mm_cmpeq_epi8(chunk, cr))));
        if (stops != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(stops));
            special &= (1u << at) - 1;
            needsDecoding = seen != 0 || special != 0;
            return p + at;
        }
        seen |= special != 0;
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '<') {
            needsDecoding = seen != 0;
            return p;
        }
        seen |= *p == '&' || *p == '\r';
    }
    return nullptr;
}

bool startsWith(const char* p, const char* end, std::string_view literal) {
    return static_cast<size_t>(end - p) >= literal.size() && std::memcmp(p, literal.data(), literal.size()) == 0;
}

// True when `p` starts a tag of exactly that name (a prefixed name or a longer one does not).
bool atTag(const char* p, const char* end, std::string_view name) {
    if (!startsWith(p, end, name) || static_cast<size_t>(end - p) == name.size()) return false;
    const char next = p[name.size()];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

// The raw text from `p` to the next '<', which must open `closing`; the position past `closing`,
// or nullptr.
const char* textBefore(const char* p, const char* end, std::string_view closing, std::string_view& text) {
    const void* lt = std::memchr(p, '<', end - p);
    if (lt == nullptr) return nullptr;
    const char* stop = static_cast<const char*>(lt);
    if (!startsWith(stop, end, closing)) return nullptr;
    text = {p, static_cast<size_t>(stop - p)};
    return stop + closing.size();
}

// Reads the element at `p` when it opens with the tag `name` (not self-closing) and holds nothing
// but that tag's text before `closing`; the position past `closing`, or nullptr.
const char* textElement(const XmlScanner& scanner, const char* p, std::string_view name, std::string_view closing,
                        XmlScanner::Attributes& scratch, std::string_view& text) {
    std::string_view tag;
    bool selfClosing = false;
    if (!atTag(p, scanner.limit(), name)) return nullptr;
    p = scanner.readStartTag(p, tag, scratch, selfClosing);
    if (p == nullptr || selfClosing) return nullptr;
    return textBefore(p, scanner.limit(), closing, text);
}

// One text run as joinSegments reads a single segment (none when empty).
bool runText(std::string_view raw, bool needsDecoding, TextPool& pool, std::string& scratch, std::string_view& out) {
    if (raw.empty()) {
        out = {};
        return true;
    }
    if (!needsDecoding) {
        out = raw;
        return true;
    }
    scratch.clear();
    if (!decodeXmlText(raw, scratch)) return false;
    out = pool.add(scratch);
    return true;
}

// Reads <outer ...><t ...>text</t> at `p` up to `closing` (which closes the t element, `outer` and
// whatever else follows); the position past `closing`, or nullptr.
const char* wrappedText(const XmlScanner& scanner, const char* p, std::string_view outer, std::string_view closing,
                        XmlScanner::Attributes& scratch, std::string_view& text) {
    std::string_view name;
    bool selfClosing = false;
    if (!atTag(p, scanner.limit(), outer)) return nullptr;
    p = scanner.readStartTag(p, name, scratch, selfClosing);
    if (p == nullptr || selfClosing) return nullptr;
    return textElement(scanner, p, "<t", closing, scratch, text);
}

// A worksheet cell of the shapes writers produce, read in one step. readPlainCell sets every
// field, one by one: zeroing the whole struct or chained assignments compiled to stores read back
// at once, which stall (this runs once per cell).
struct PlainCell {
    long refColumn;               // of the r attribute; -1 when absent or without letters
    std::string_view type, style;  // a null data() for an absent attribute
    bool hasValue;
    std::string_view value, inlineText;  // raw
    bool valueNeedsDecoding, textNeedsDecoding;
};

// The text from p to the next '<', which must open `closing`; the position past `closing`, or
// nullptr.
template <size_t N>
const char* plainText(const char* p, const char* end, const char (&closing)[N], std::string_view& text,
                      bool& needsDecoding) {
    const char* stop = textEnd(p, end, needsDecoding);
    if (stop == nullptr || !isAt(stop, end, closing)) return nullptr;
    text = {p, static_cast<size_t>(stop - p)};
    return stop + (N - 1);
}

// The cell start tag as writers give it: <c r="B12"> with at most one t="..." (letters) and one
// s="..." (digits) after r, a single space before each. It reads exactly as through
// XmlScanner::readStartTag, without the general attribute loop. The position past it, or nullptr.
const char* usualCellTag(const char* p, const char* end, PlainCell& cell, bool& selfClosing) {
    if (!isAt(p, end, "<c r=\"")) return nullptr;
    p += 6;
    long column = 0;
    const char* letters = p;
    while (p < end && p - letters < 3 && *p >= 'A' && *p <= 'Z') column = column * 26 + (*p++ - 'A' + 1);
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (digits == letters || p == digits || p - digits > 7 || p == end || *p != '"') return nullptr;
    cell.refColumn = column - 1;
    ++p;
    for (;;) {
        if (p == end) return nullptr;
        if (*p == '>') {
            selfClosing = false;
            return p + 1;
        }
        if (*p == '/') {
            if (end - p < 2 || p[1] != '>') return nullptr;
            selfClosing = true;
            return p + 2;
        }
        const bool type = isAt(p, end, " t=\"") && cell.type.data() == nullptr;
        const bool style = !type && isAt(p, end, " s=\"") && cell.style.data() == nullptr;
        if (!type && !style) return nullptr;
        p += 4;
        const char* value = p;
        while (p < end && (type ? ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) : (*p >= '0' && *p <= '9'))) ++p;
        if (p == end || *p != '"') return nullptr;
        (type ? cell.type : cell.style) = std::string_view(value, static_cast<size_t>(p - value));
        ++p;
    }
}

// Reads the cell element at `p` when it is <c .../>, <c ...></c>, <c ...><v>text</v></c> or
// <c ...><is><t>text</t></is></c>, exactly as the token loop of readRowsFast reads it; the position
// past it, or nullptr to leave the element to that loop.
const char* readPlainCell(const XmlScanner& scanner, const char* p, XmlScanner::Attributes& attributes,
                          PlainCell& cell) {
    const char* const end = scanner.limit();
    std::string_view name;
    bool selfClosing = false;
    cell.refColumn = -1;
    cell.type = {};
    cell.style = {};
    cell.value = {};
    cell.inlineText = {};
    cell.hasValue = false;
    cell.valueNeedsDecoding = false;
    cell.textNeedsDecoding = false;
    if (const char* after = usualCellTag(p, end, cell, selfClosing)) {
        p = after;
    } else {
        // usualCellTag may have taken some attributes before it gave up.
        cell.refColumn = -1;
        cell.type = {};
        cell.style = {};
        std::string_view ref;
        p = scanner.readStartTag(p, name, selfClosing, [&](std::string_view n, std::string_view v) {
            if (n.size() != 1) return;
            // Attribute values point into the text, so an empty one still has data().
            if (n[0] == 'r') {
                if (ref.data() == nullptr) ref = v;
            } else if (n[0] == 't') {
                if (cell.type.data() == nullptr) cell.type = v;
            } else if (n[0] == 's') {
                if (cell.style.data() == nullptr) cell.style = v;
            }
        });
        if (p == nullptr) return nullptr;
        if (ref.data() != nullptr) cell.refColumn = columnIndexFromRef(ref);
    }
    if (selfClosing) return p;
    if (isAt(p, end, "</c>")) return p + 4;
    // The inner tags nearly always come without attributes.
    if (isAt(p, end, "<v>")) {
        cell.hasValue = true;
        return plainText(p + 3, end, "</v></c>", cell.value, cell.valueNeedsDecoding);
    }
    if (isAt(p, end, "<is><t>")) return plainText(p + 7, end, "</t></is></c>", cell.inlineText, cell.textNeedsDecoding);
    if (const char* after = textElement(scanner, p, "<v", "</v></c>", attributes, cell.value)) {
        cell.hasValue = true;
        cell.valueNeedsDecoding = needsXmlDecoding(cell.value);
        return after;
    }
    const char* after = wrappedText(scanner, p, "<is", "</t></is></c>", attributes, cell.inlineText);
    cell.textNeedsDecoding = after != nullptr && needsXmlDecoding(cell.inlineText);
    return after;
}

void keepAlive(TextPool& pool, XmlText text) {
    pool.keep(std::make_shared<ByteBuffer>(std::move(text.bytes)));
}

bool anyCellWithin(const RecordList& records, size_t from, std::string_view part) {
    const auto begin = reinterpret_cast<uintptr_t>(part.data());
    return std::any_of(records.cells.begin() + static_cast<ptrdiff_t>(from), records.cells.end(), [&](std::string_view cell) {
        return reinterpret_cast<uintptr_t>(cell.data()) - begin < part.size();
    });
}

} // namespace

bool readSharedStringsFast(std::string_view text, TextList& out) {
    constexpr size_t kSampleItems = 4096;
    XmlScanner scanner(text);
    bool inItem = false, inText = false;
    std::vector<std::string_view> segments;
    std::string scratch;
    XmlScanner::Attributes attributes;
    size_t items = 0;
    for (;;) {
        // <si><t>text</t></si>, nearly every item, in one step.
        if (!inItem && scanner.canSkip()) {
            const char* p = scanner.position();
            std::string_view raw;
            bool needsDecoding = false;
            const char* after = nullptr;
            if (isAt(p, scanner.limit(), "<si><t>")) {
                after = plainText(p + 7, scanner.limit(), "</t></si>", raw, needsDecoding);
            } else if ((after = wrappedText(scanner, p, "<si", "</t></si>", attributes, raw))) {
                needsDecoding = needsXmlDecoding(raw);
            }
            if (after != nullptr) {
                std::string_view joined;
                if (raw.empty()) {
                    joined = {};
                } else if (!needsDecoding) {
                    joined = raw;
                } else {
                    scratch.clear();
                    if (!decodeXmlText(raw, scratch)) return false;
                    joined = scratch;
                }
                out.push_back(joined);
                scanner.skipTo(after);
                // Reserve the list for the whole part by the density of the first items.
                if (++items == kSampleItems) {
                    const double scale = 1.1 * static_cast<double>(text.size()) / static_cast<double>(scanner.offset());
                    out.reserve(static_cast<size_t>(scale * static_cast<double>(out.size())), 0);
                }
                continue;
            }
        }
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
    XmlScanner::Attributes attributes;
    for (;;) {
        if (inRow && !inCell && scanner.canSkip() && atTag(scanner.position(), scanner.limit(), "<c")) {
            PlainCell cell;
            if (const char* after = readPlainCell(scanner, scanner.position(), attributes, cell)) {
                if (cell.refColumn >= 0) column = cell.refColumn;
                if (column < kColumnLimit) {
                    std::string_view value, inlineText;
                    if (!runText(cell.value, cell.valueNeedsDecoding, pool, scratch, value)) return false;
                    if (!runText(cell.inlineText, cell.textNeedsDecoding, pool, scratch, inlineText)) return false;
                    const long cellStyle = cell.style.data() == nullptr ? -1 : styleIndex(cell.style);
                    sink.setCell(column, cellText(cell.type, cell.hasValue, value, inlineText, cellStyle, context, pool));
                }
                ++column;
                scanner.skipTo(after);
                continue;
            }
        }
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
    const size_t cellsBefore = records.cells.size();
    if (!hasNul(text.view()) && readRowsFast(text.view(), context, records)) {
        // When every cell is a shared string, a date or a boolean, none points into the part, and
        // the workbook's largest buffer goes now instead of living as long as the table.
        if (anyCellWithin(records, cellsBefore, text.view())) keepAlive(*records.pool, std::move(text));
        return;
    }
    records.clear();
    readRowsTree(std::move(text), context, records);
}

} // namespace corvanel::intake
