// XML parts of a workbook: the checks every part passes before parsing, and the document-tree
// queries the workbook reader uses (pugixml underneath).
#pragma once
#include "intake/byte_buffer.hpp"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace corvanel::intake {

// A part's text, ready to parse: valid UTF-8 (malformed sequences replaced by U+FFFD), no DOCTYPE
// or ENTITY declaration in any letter case (else TableReadError "The XLSX file contains
// unsupported XML declarations."), one leading U+FEFF removed. Owns its mutable bytes.
struct XmlText {
    ByteBuffer bytes;
    size_t offset = 0;  // past the byte-order mark

    char* begin() { return bytes.data() + offset; }
    char* end() { return bytes.data() + bytes.size(); }
    std::string_view view() const { return bytes.view().substr(offset); }
};
XmlText prepareXmlText(ByteBuffer bytes);

// A parsed part. The tree's strings point into `text`, which the document keeps.
struct XmlDocument {
    XmlText text;
    pugi::xml_document document;
};

// Parses a prepared text whole; malformed input fails with
// "The XLSX file contains invalid <label>.".
std::unique_ptr<XmlDocument> parseXmlText(XmlText text, std::string_view label);
// prepareXmlText, then parseXmlText.
std::unique_ptr<XmlDocument> parseXmlPart(ByteBuffer bytes, std::string_view label);

// The name without its namespace prefix.
std::string_view localName(std::string_view qualifiedName);

// Calls f(element) for every descendant element of `root` whose local name is `name`, in document
// order. f returns false to stop.
template <class F>
void forEachElement(pugi::xml_node root, std::string_view name, F&& f) {
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element && localName(node.name()) == name && !f(node)) return;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node != root) node = node.next_sibling();
    }
}

// The first descendant element of that local name, or an empty node.
pugi::xml_node firstElement(pugi::xml_node root, std::string_view name);

// Appends the text and CDATA below `node`, in document order.
void appendInnerText(pugi::xml_node node, std::string& out);

} // namespace corvanel::intake
