// Which cell styles of a workbook show dates. Read by the streaming scanner when the styles part
// has the plain shape real writers produce, else by the document tree; both give the same flags.
#pragma once
#include "intake/xml_part.hpp"

#include <string_view>
#include <vector>

namespace corvanel::intake {

// One flag per xf element of the first cellXfs element: its numFmtId is a built-in date format or
// a numFmt whose formatCode shows a date. A styles part of millions of styles costs a bit each,
// not a parsed element each.
std::vector<bool> readDateStyles(XmlText text);

// The two readers, exposed for tests and fuzzing. The fast one gives false when the part is not of
// the plain shape; the tree one throws TableReadError on malformed XML.
bool readDateStylesFast(std::string_view text, std::vector<bool>& out);
std::vector<bool> readDateStylesTree(XmlText text);

} // namespace corvanel::intake
