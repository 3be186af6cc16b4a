// A strict pull scanner for the plain shape of worksheet and shared-strings XML: elements,
// attributes, text, comments and a leading XML declaration. Anything else (CDATA, processing
// instructions, entity references other than the five predefined ones and character references,
// unusual names or attribute values, a second root element, unbalanced tags) is reported as
// `unsupported`, and the caller reads the part with the full parser instead. So whatever the
// scanner accepts reads exactly as the document tree reads; it never copies the text it scans.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanel::intake {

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
    // only when nextIsFromText().
    const char* position() const { return pos_; }
    const char* limit() const { return end_; }
    // False right after a self-closing start tag, whose end tag comes next without reading text.
    bool nextIsFromText() const { return !pendingEnd_; }
    // Reads the start tag at `p` (a '<') exactly as next() would: its qualified name, attributes
    // (`attributes` is cleared first) and whether it closes itself. Gives the position past it, or
    // nullptr where next() would report the tag unsupported. The scanner does not move.
    const char* readStartTag(const char* p, std::string_view& name, Attributes& attributes, bool& selfClosing) const;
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

// True when raw text needs decoding (an entity reference or a CR).
bool needsXmlDecoding(std::string_view raw);

// Appends raw text as the parser delivers it: predefined entities and character references
// decoded, CR LF and lone CR read as LF. False for a reference the scanner does not take.
bool decodeXmlText(std::string_view raw, std::string& out);

} // namespace corvanel::intake
