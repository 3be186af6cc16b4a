/*
 * Turns the raw bytes of a workbook part into a pugixml tree and searches that tree.
 * prepareXmlText settles the encoding, refuses declarations and finds where the text begins;
 * parseXmlText then parses in place, so the tree and the bytes it points into stay together in one
 * XmlDocument. The tree walks are loops that climb back through parent links.
 */
#include "intake/xml_part.hpp"

#include "intake/data_table.hpp"
#include "text/decode.hpp"

#include <cstring>

namespace corvanel::intake {
namespace {

// Folds only the bytes at p, so upperWord must be in capitals already, and the caller checks that
// n bytes are left.
bool equalsIgnoringAsciiCase(const char* p, const char* upperWord, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperWord[i]) return false;
    }
    return true;
}

// "<!" is rare in workbook XML, so the scan jumps from one "!" to the next.
bool hasDeclaration(std::string_view text) {
    // An empty view may hold a null pointer, which memchr must not be given.
    if (text.empty()) return false;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* found = std::memchr(p, '!', end - p)) {
        const char* bang = static_cast<const char*>(found);
        if (bang > text.data() && bang[-1] == '<') {
            const size_t rest = end - bang - 1;
            // The match is on bytes alone, so "<!DOCTYPE" inside a comment is refused too.
            if (rest >= 7 && equalsIgnoringAsciiCase(bang + 1, "DOCTYPE", 7)) return true;
            if (rest >= 6 && equalsIgnoringAsciiCase(bang + 1, "ENTITY", 6)) return true;
        }
        p = bang + 1;
    }
    return false;
}

} // namespace

XmlText prepareXmlText(ByteBuffer bytes) {
    // Repair comes before the declaration check, so that the check sees the same bytes the parser
    // will.
    if (!text::isValidUtf8(bytes.view())) bytes = ByteBuffer::copyOf(text::utf8Lossy(bytes.view()));
    if (hasDeclaration(bytes.view())) throw TableReadError("The XLSX file contains unsupported XML declarations.");
    XmlText text;
    // The mark stays in the buffer and is stepped over. This must be worked out before the bytes
    // are moved away.
    text.offset = bytes.view().starts_with("\xEF\xBB\xBF") ? 3 : 0;
    text.bytes = std::move(bytes);
    return text;
}

std::unique_ptr<XmlDocument> parseXmlText(XmlText text, std::string_view label) {
    auto doc = std::make_unique<XmlDocument>();
    // The text moves to its final place first, because in-place parsing writes to this buffer and
    // leaves the tree pointing into it.
    doc->text = std::move(text);
    // Whitespace-only text is kept: a rich-text run of one space is part of a shared string.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata;
    const size_t size = doc->text.end() - doc->text.begin();
    const pugi::xml_parse_result result =
        doc->document.load_buffer_inplace(doc->text.begin(), size, kOptions, pugi::encoding_utf8);
    if (!result) throw TableReadError("The XLSX file contains invalid " + std::string(label) + ".");
    return doc;
}

std::unique_ptr<XmlDocument> parseXmlPart(ByteBuffer bytes, std::string_view label) {
    return parseXmlText(prepareXmlText(std::move(bytes)), label);
}

std::string_view localName(std::string_view qualifiedName) {
    const size_t colon = qualifiedName.rfind(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

pugi::xml_node firstElement(pugi::xml_node root, std::string_view name) {
    pugi::xml_node found;
    forEachElement(root, name, [&](pugi::xml_node n) {
        found = n;
        return false;
    });
    return found;
}

void appendInnerText(pugi::xml_node root, std::string& out) {
    // Iterative: a hostile part may nest elements far deeper than the stack allows.
    pugi::xml_node node = root.first_child();
    // The climb stops at root, so the walk cannot run on into root's own siblings. An empty root
    // leaves out unchanged.
    while (node && node != root) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node != root) node = node.next_sibling();
    }
}

} // namespace corvanel::intake
