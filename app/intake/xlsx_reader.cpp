#include "intake/xlsx_reader.hpp"

#include "intake/sheet_reader.hpp"
#include "intake/style_reader.hpp"
#include "intake/xlsx_values.hpp"
#include "intake/xml_part.hpp"
#include "intake/zip_package.hpp"

#include <algorithm>


namespace corvanel::intake {
namespace {

struct WorkbookInfo {
    std::string sheetName = "Sheet1";
    std::string relationshipId;
    bool date1904 = false;
};

bool isIdAttribute(std::string_view name) {
    return name == "id" || name.ends_with(":id") || localName(name) == "id";
}

// The 1-based number a text of digits names, or 0.
size_t sheetNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) return 0;
    size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

std::string missingSheetMessage(const pugi::xml_node& root, std::string_view sheet) {
    constexpr size_t kListed = 20;
    const bool number = sheet.find_first_not_of("0123456789") == std::string_view::npos;
    std::string message = "The workbook has no sheet " + (number ? std::string(sheet) : "\"" + std::string(sheet) + "\"") + ".";
    size_t count = 0;
    forEachElement(root, "sheet", [&](pugi::xml_node s) {
        if (count == kListed) {
            message += " and more";
            return false;
        }
        message += count++ == 0 ? " Its sheets: \"" : ", \"";
        message += s.attribute("name").value();
        message += "\"";
        return true;
    });
    return message + ".";
}

// The chosen sheet element (see readXlsxRecords), or an empty node when the workbook lacks it.
pugi::xml_node chooseSheet(const pugi::xml_node& root, std::string_view sheet) {
    if (sheet.empty()) return firstElement(root, "sheet");
    pugi::xml_node chosen;
    forEachElement(root, "sheet", [&](pugi::xml_node s) {
        if (s.attribute("name").value() != sheet) return true;
        chosen = s;
        return false;
    });
    if (chosen) return chosen;
    size_t wanted = sheetNumber(sheet), position = 0;
    if (wanted == 0) return chosen;
    forEachElement(root, "sheet", [&](pugi::xml_node s) {
        if (++position != wanted) return true;
        chosen = s;
        return false;
    });
    return chosen;
}

WorkbookInfo readWorkbook(XlsxPackage& package, std::string_view sheetChoice) {
    const auto doc = parseXmlPart(package.requirePart("xl/workbook.xml"), "workbook metadata");
    const pugi::xml_node sheet = chooseSheet(doc->document, sheetChoice);
    if (!sheet) {
        if (sheetChoice.empty() || !firstElement(doc->document, "sheet"))
            throw TableReadError("No worksheet was found in this XLSX file.");
        throw TableReadError(missingSheetMessage(doc->document, sheetChoice));
    }
    WorkbookInfo info;
    if (const pugi::xml_attribute name = sheet.attribute("name")) info.sheetName = name.value();
    for (const pugi::xml_attribute a : sheet.attributes()) {
        if (isIdAttribute(a.name())) {
            info.relationshipId = a.value();
            break;
        }
    }
    if (const pugi::xml_node pr = firstElement(doc->document, "workbookPr")) {
        if (const pugi::xml_attribute flag = pr.attribute("date1904")) {
            std::string value = flag.value();
            for (char& c : value)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            info.date1904 = value == "1" || value == "true";
        }
    }
    return info;
}

std::string worksheetPath(XlsxPackage& package, const std::string& relationshipId) {
    std::string path = "xl/worksheets/sheet1.xml";
    auto rels = package.readPart("xl/_rels/workbook.xml.rels");
    if (!rels || relationshipId.empty()) return path;
    const auto doc = parseXmlPart(std::move(*rels), "workbook relationships");
    forEachElement(doc->document, "Relationship", [&](pugi::xml_node rel) {
        const pugi::xml_attribute id = rel.attribute("Id");
        if (!id || relationshipId != id.value()) return true;
        const pugi::xml_attribute target = rel.attribute("Target");
        if (target && *target.value() != '\0') path = resolveSheetTarget(target.value());
        return false;
    });
    return path;
}

// The size an entry declares for itself (0 when absent), within the per-entry limit.
size_t declaredSize(const XlsxPackage& package, std::string_view name) {
    const auto found = package.entries().find(name);
    if (found == package.entries().end()) return 0;
    return std::min<size_t>(found->second.uncompressedSize, kMaxEntryBytes);
}

} // namespace

std::string resolveSheetTarget(std::string_view target) {
    if (target.starts_with('/')) return normalizeEntryName(target);
    return normalizeEntryName("xl/" + std::string(target));
}

XlsxRecords readXlsxRecords(std::shared_ptr<const std::string> bytes, std::string_view sheet) {
    XlsxPackage package(*bytes);
    const WorkbookInfo workbook = readWorkbook(package, sheet);
    const std::string sheetPath = worksheetPath(package, workbook.relationshipId);

    XlsxRecords result;
    result.sheetName = workbook.sheetName;
    // Cells point into the shared strings, so the records' pool keeps the context.
    auto context = std::make_shared<SheetContext>();
    context->date1904 = workbook.date1904;
    // The shared strings are copied out of their part, whose memory then takes the worksheet: sized
    // for the larger of the two up front (declared sizes, only hints), so that it never moves.
    ByteBuffer spare(declaredSize(package, "xl/sharedStrings.xml") == 0
                         ? 0
                         : std::max(declaredSize(package, "xl/sharedStrings.xml"), declaredSize(package, sheetPath)));
    if (auto strings = package.readPart("xl/sharedStrings.xml", std::move(spare)))
        context->sharedStrings = readSharedStrings(prepareXmlText(std::move(*strings)), spare);
    if (auto styles = package.readPart("xl/styles.xml")) context->dateStyles = readDateStyles(prepareXmlText(std::move(*styles)));

    auto sheetPart = package.readPart(sheetPath, std::move(spare));
    if (!sheetPart) throw TableReadError("The XLSX file is missing " + sheetPath + ".");
    // No part is read after this one and no cell points into the archive (stored parts are copied),
    // so it goes before the rows are read rather than alongside the records: a lower peak.
    bytes.reset();
    readRows(prepareXmlText(std::move(*sheetPart)), *context, result.records);
    result.records.pool->keep(std::move(context));
    return result;
}

} // namespace corvanel::intake
