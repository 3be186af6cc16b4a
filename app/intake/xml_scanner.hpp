// A strict pull scanner for the plain shape of worksheet and shared-strings XML: elements,
// attributes, text, comments and a leading XML declaration. Anything else (CDATA, processing
// instructions, entity references other than the five predefined ones and character references,
// unusual names or attribute values, a second root element, unbalanced tags) is reported as
// `unsupported`, and the caller reads the part with the full parser instead. So whatever the
// scanner accepts reads exactly as the document tree reads; it never copies the text it scans.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanel::intake {

// Character classes of the scanner, here for the start-tag reader that callers inline.
namespace xml_detail {

enum CharClass : uint8_t { kNameStart = 1, kName = 2, kSpace = 4, kBadInValue = 8, kReference = 16 };

constexpr std::array<uint8_t, 256> makeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[c] |= kNameStart | kName;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kNameStart | kName;
    for (int c = '0'; c <= '9'; ++c) t[c] |= kName;
    t['_'] |= kNameStart | kName;
    t[':'] |= kName;
    t['.'] |= kName;
    t['-'] |= kName;
    for (int c : {' ', '\t', '\n', '\r'}) t[c] |= kSpace;
    for (int c : {'<', '\t', '\n', '\r'}) t[c] |= kBadInValue;
    t['&'] |= kReference;
    return t;
}
inline constexpr std::array<uint8_t, 256> kClasses = makeClasses();

inline bool is(char c, uint8_t cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }

// The end of the name that starts at p, or nullptr when no name starts there.
inline const char* scanName(const char* p, const char* end) {
    if (p == end || !is(*p, kNameStart)) return nullptr;
    ++p;
    while (p < end && is(*p, kName)) ++p;
    return p;
}

} // namespace xml_detail

class XmlScanner {
public:
    enum class Token { startTag, endTag, text, end, unsupported };
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;

    // `text` must be free of NUL bytes (the caller checks once) and outlive the scanner. With
    // referencesInValues, attribute values may hold entity and character references (the caller
    // decodes them with decodeXmlText); else such a value makes its tag unsupported.
    explicit XmlScanner(std::string_view text, bool referencesInValues = false);

    // The next token. A self-closing tag gives a startTag and then its endTag.
    Token next();

    // Qualified name of the current start or end tag.
    std::string_view name() const { return name_; }
    // Raw value of the first attribute of the current start tag with that qualified name. Values
    // with '<', tab, CR or LF make the tag unsupported, and so do ones with '&' unless the scanner
    // takes references in values.
    std::optional<std::string_view> attribute(std::string_view qualifiedName) const;
    // Raw bytes of the current text token; decode with decodeXmlText.
    std::string_view text() const { return text_; }
    // Bytes scanned so far.
    size_t offset() const { return static_cast<size_t>(pos_ - begin_); }

    // For readers that take a frequent, fixed shape of markup in one step (a whole worksheet cell
    // costs five tokens otherwise): where the next token starts, and the end of the text. Valid
    // only when canSkip().
    const char* position() const { return pos_; }
    const char* limit() const { return end_; }
    // True inside an element and with no end tag pending (as after a self-closing start tag).
    bool canSkip() const { return !pendingEnd_ && !open_.empty(); }
    // Reads the start tag at `p` (a '<') exactly as next() would: its qualified name, attributes
    // (`attributes` is cleared first) and whether it closes itself. Gives the position past it, or
    // nullptr where next() would report the tag unsupported. The scanner does not move.
    const char* readStartTag(const char* p, std::string_view& name, Attributes& attributes, bool& selfClosing) const;
    // The same, calling onAttribute(name, value) for each attribute instead of collecting them.
    template <class F>
    const char* readStartTag(const char* p, std::string_view& name, bool& selfClosing, F&& onAttribute) const;
    // Continues at `p`. The bytes skipped must be whole elements, balanced and of a shape next()
    // accepts, within the current element.
    void skipTo(const char* p) { pos_ = p; }

private:
    Token startTag();
    Token endTag();
    bool readName(std::string_view& out);

    const char* begin_;
    const char* pos_;
    const char* end_;
    std::vector<std::string_view> open_;
    Attributes attributes_;
    std::string_view name_, text_;
    uint8_t badInValue_;
    bool pendingEnd_ = false;
    bool rootSeen_ = false;
};

template <class F>
const char* XmlScanner::readStartTag(const char* p, std::string_view& name, bool& selfClosing, F&& onAttribute) const {
    using namespace xml_detail;
    const char* const end = end_;
    ++p;
    const char* nameEnd = scanName(p, end);
    if (nameEnd == nullptr) return nullptr;
    name = {p, static_cast<size_t>(nameEnd - p)};
    p = nameEnd;
    for (;;) {
        const char* beforeSpace = p;
        while (p < end && is(*p, kSpace)) ++p;
        if (p == end) return nullptr;
        if (*p == '>' || *p == '/') break;
        if (p == beforeSpace) return nullptr;  // attributes are separated by space
        const char* attrEnd = scanName(p, end);
        if (attrEnd == nullptr) return nullptr;
        const std::string_view attrName(p, static_cast<size_t>(attrEnd - p));
        p = attrEnd;
        if (end - p < 2 || *p != '=' || (p[1] != '"' && p[1] != '\'')) return nullptr;
        const char quote = p[1];
        p += 2;
        const char* valueBegin = p;
        while (p < end && *p != quote) {
            if (is(*p, badInValue_)) return nullptr;
            ++p;
        }
        if (p == end) return nullptr;
        onAttribute(attrName, std::string_view(valueBegin, static_cast<size_t>(p - valueBegin)));
        ++p;
    }
    selfClosing = *p == '/';
    if (selfClosing) {
        if (end - p < 2 || p[1] != '>') return nullptr;
        return p + 2;
    }
    return p + 1;
}

// True when raw text needs decoding (an entity reference or a CR).
bool needsXmlDecoding(std::string_view raw);

// Appends raw text as the parser delivers it: predefined entities and character references
// decoded, CR LF and lone CR read as LF. False for a reference the scanner does not take.
bool decodeXmlText(std::string_view raw, std::string& out);

} // namespace corvanel::intake
