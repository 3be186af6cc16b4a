/*
 * Turns a workbook's styles part into one date flag per cell style. Two readers, a streaming one
 * and a tree one, feed number formats and styles into the same collector, which works out the
 * flags only after the whole part has been read. The streaming reader is tried first, and when it
 * gives up the tree reader starts again from the untouched text.
 */
#include "intake/style_reader.hpp"

#include "intake/xlsx_values.hpp"
#include "intake/xml_scanner.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace corvanel::intake {
namespace {

// Number formats and styles as the part lists them; a style's flag is known once every number
// format is, since a numFmt may follow the styles that use it.
class DateStyles {
public:
    void addFormat(std::optional<long> id, std::string_view formatCode) {
        // A format without a usable id is dropped, since no style could refer to it.
        if (id && isDateFormatCode(formatCode)) customDates_.push_back(*id);
    }
    void addStyle(std::optional<long> formatId) {
        // A style without a usable id still takes a slot, so that later styles keep their index.
        // The 0 is only a filler: hasFormat_ makes its flag false whatever format 0 is.
        formats_.push_back(formatId.value_or(0));
        hasFormat_.push_back(formatId.has_value());
    }
    std::vector<bool> flags() {
        // binary_search below needs sorted ids; duplicates do no harm.
        std::sort(customDates_.begin(), customDates_.end());
        std::vector<bool> out(formats_.size());
        for (size_t i = 0; i < formats_.size(); ++i) {
            const long id = formats_[i];
            out[i] = hasFormat_[i] &&
                     (isBuiltInDateFormat(id) || std::binary_search(customDates_.begin(), customDates_.end(), id));
        }
        return out;
    }

private:
    std::vector<long> customDates_;
    std::vector<long> formats_;
    std::vector<bool> hasFormat_;
};

// An attribute's value as the document tree gives it; false for a reference the scanner does not take.
bool attributeValue(const XmlScanner& scanner, std::string_view name, std::string& scratch, std::string_view& out) {
    // A missing attribute and an empty one both give an empty view here. A decoded value points
    // into `scratch`, so it lasts only until that string is next changed.
    out = scanner.attribute(name).value_or(std::string_view{});
    if (!needsXmlDecoding(out)) return true;
    scratch.clear();
    if (!decodeXmlText(out, scratch)) return false;
    out = scratch;
    return true;
}

} // namespace

bool readDateStylesFast(std::string_view text, std::vector<bool>& out) {
    XmlScanner scanner(text, /*referencesInValues=*/true);
    DateStyles styles;
    std::string idScratch, codeScratch;
    size_t depth = 0;
    size_t cellXfsDepth = 0;  // depth of the first cellXfs element while inside it, else 0
    bool cellXfsSeen = false;
    for (;;) {
        switch (scanner.next()) {
        case XmlScanner::Token::unsupported: return false;
        case XmlScanner::Token::end:
            // `out` is written only here, so a reader that gives up leaves it as it was.
            out = styles.flags();
            return true;
        case XmlScanner::Token::startTag: {
            ++depth;
            const std::string_view name = localName(scanner.name());
            // An xf outside the first cellXfs is skipped, as it would shift the index of the
            // styles that follow.
            if (name == "numFmt" || (cellXfsDepth != 0 && name == "xf")) {
                std::string_view id, code;
                if (!attributeValue(scanner, "numFmtId", idScratch, id)) return false;
                // Asks for the attribute again to tell a missing id from an empty one.
                const std::optional<long> number = scanner.attribute("numFmtId") ? parseDecimal(id) : std::nullopt;
                if (name == "numFmt") {
                    if (!attributeValue(scanner, "formatCode", codeScratch, code)) return false;
                    styles.addFormat(number, code);
                } else {
                    styles.addStyle(number);
                }
            } else if (name == "cellXfs" && !cellXfsSeen) {
                cellXfsSeen = true;
                cellXfsDepth = depth;
            }
            break;
        }
        case XmlScanner::Token::endTag:
            // `depth` is still that of the element being closed. With cellXfs at depth 2, an xf
            // closing at 3 changes nothing, and the end tag at 2 ends the collecting.
            if (depth == cellXfsDepth) cellXfsDepth = 0;
            --depth;
            break;
        case XmlScanner::Token::text:
            break;
        }
    }
}

std::vector<bool> readDateStylesTree(XmlText text) {
    const auto doc = parseXmlText(std::move(text), "styles");
    DateStyles styles;
    forEachElement(doc->document, "numFmt", [&](pugi::xml_node format) {
        const pugi::xml_attribute id = format.attribute("numFmtId");
        styles.addFormat(id ? parseDecimal(id.value()) : std::nullopt, format.attribute("formatCode").value());
        return true;
    });
    const pugi::xml_node cellXfs = firstElement(doc->document, "cellXfs");
    // No cellXfs means no styles, the same empty result the streaming reader gives.
    if (!cellXfs) return {};
    forEachElement(cellXfs, "xf", [&](pugi::xml_node xf) {
        const pugi::xml_attribute id = xf.attribute("numFmtId");
        styles.addStyle(id ? parseDecimal(id.value()) : std::nullopt);
        return true;
    });
    return styles.flags();
}

std::vector<bool> readDateStyles(XmlText text) {
    std::vector<bool> flags;
    // Only a view is lent to the streaming reader, so the text is still whole for the tree. A part
    // with a NUL byte goes straight to the tree.
    if (std::memchr(text.view().data(), '\0', text.view().size()) == nullptr && readDateStylesFast(text.view(), flags))
        return flags;
    return readDateStylesTree(std::move(text));
}

} // namespace corvanel::intake
