/*
 * Steps through XML text one token at a time, handing out views into it. next() keeps a stack of
 * open element names, so that start and end tags must pair up, and a self-closing tag is spread
 * over two calls through pendingEnd_. Markup outside the accepted shape yields unsupported. Text
 * and attribute values come out raw; needsXmlDecoding tells whether decodeXmlText has work to do
 * on them.
 */
#include "intake/xml_scanner.hpp"

#include "text/decode.hpp"

#include <array>
#include <cstring>

namespace corvanel::intake {
namespace {

using namespace xml_detail;

bool isSpaceOnly(std::string_view s) {
    for (char c : s)
        if (!is(c, kSpace)) return false;
    return true;
}

} // namespace

XmlScanner::XmlScanner(std::string_view text, bool referencesInValues)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()),
      badInValue_(referencesInValues ? kBadInValue : kBadInValue | kReference) {}

std::optional<std::string_view> XmlScanner::attribute(std::string_view qualifiedName) const {
    for (const auto& [n, v] : attributes_)
        if (n == qualifiedName) return v;
    return std::nullopt;
}

bool XmlScanner::readName(std::string_view& out) {
    const char* nameEnd = scanName(pos_, end_);
    if (nameEnd == nullptr) return false;
    out = {pos_, static_cast<size_t>(nameEnd - pos_)};
    pos_ = nameEnd;
    return true;
}

XmlScanner::Token XmlScanner::next() {
    // startTag pushed the name although the tag closed itself, so popping it here restores the
    // stack and gives the end token its name.
    if (pendingEnd_) {
        pendingEnd_ = false;
        name_ = open_.back();
        open_.pop_back();
        return Token::endTag;
    }
    for (;;) {
        // An empty text, or one cut off inside an element, is unsupported rather than a normal
        // end.
        if (pos_ == end_) return open_.empty() && rootSeen_ ? Token::end : Token::unsupported;
        if (*pos_ != '<') {
            const void* lt = std::memchr(pos_, '<', end_ - pos_);
            const char* stop = lt ? static_cast<const char*>(lt) : end_;
            text_ = {pos_, static_cast<size_t>(stop - pos_)};
            pos_ = stop;
            if (!open_.empty()) return Token::text;
            // Outside the root only white space may stand, and it is skipped without a token.
            if (!isSpaceOnly(text_)) return Token::unsupported;
            continue;
        }
        if (end_ - pos_ < 2) return Token::unsupported;
        const char c = pos_[1];
        if (c == '/') return endTag();
        if (c == '!') {
            // CDATA sections and DOCTYPE also begin with "<!" and are turned away here. A skipped
            // comment splits the text around it: "a<!--x-->b" gives the two text tokens "a" and
            // "b".
            if (std::string_view(pos_, end_ - pos_).substr(0, 4) != "<!--") return Token::unsupported;
            // The search starts after the four opening bytes, so "<!-->" does not close itself.
            // For "<!--ab-->" close is 2 and the scan moves on by 4 + 2 + 3 = 9 bytes.
            const size_t close = std::string_view(pos_ + 4, end_ - pos_ - 4).find("-->");
            if (close == std::string_view::npos) return Token::unsupported;
            pos_ += 4 + close + 3;
            continue;
        }
        if (c == '?') {
            // Only the XML declaration, and only where it belongs: at the very start.
            const std::string_view rest(pos_, end_ - pos_);
            // The space after "<?xml" is required so that "<?xml-stylesheet" is not taken for the
            // declaration.
            if (pos_ != begin_ || rest.size() < 6 || rest.substr(0, 5) != "<?xml" || !is(rest[5], kSpace))
                return Token::unsupported;
            const size_t close = rest.find("?>");
            if (close == std::string_view::npos) return Token::unsupported;
            pos_ += close + 2;
            continue;
        }
        return startTag();
    }
}

XmlScanner::Token XmlScanner::startTag() {
    if (rootSeen_ && open_.empty()) return Token::unsupported;  // a second root element
    bool selfClosing = false;
    const char* after = readStartTag(pos_, name_, attributes_, selfClosing);
    if (after == nullptr) return Token::unsupported;
    pos_ = after;
    pendingEnd_ = selfClosing;
    // Pushed for self-closing tags too, since the pending end tag pops it.
    open_.push_back(name_);
    rootSeen_ = true;
    return Token::startTag;
}

const char* XmlScanner::readStartTag(const char* p, std::string_view& name, Attributes& attributes,
                                     bool& selfClosing) const {
    attributes.clear();
    return readStartTag(p, name, selfClosing,
                        [&](std::string_view n, std::string_view v) { attributes.emplace_back(n, v); });
}

XmlScanner::Token XmlScanner::endTag() {
    // next() has already seen both bytes of "</".
    pos_ += 2;
    std::string_view closing;
    if (!readName(closing)) return Token::unsupported;
    while (pos_ < end_ && is(*pos_, kSpace)) ++pos_;
    if (pos_ == end_ || *pos_ != '>') return Token::unsupported;
    ++pos_;
    // Names are compared with their prefix, so "</row>" does not close "<x:row>".
    if (open_.empty() || open_.back() != closing) return Token::unsupported;
    open_.pop_back();
    name_ = closing;
    return Token::endTag;
}

bool needsXmlDecoding(std::string_view raw) {
    if (raw.empty()) return false;
    return std::memchr(raw.data(), '&', raw.size()) != nullptr || std::memchr(raw.data(), '\r', raw.size()) != nullptr;
}

// When this returns false, out may already hold the part decoded before the bad reference.
bool decodeXmlText(std::string_view raw, std::string& out) {
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        // Only a literal CR is turned into LF; one written as "&#13;" is decoded below and stays a
        // CR.
        if (c == '\r') {
            out += '\n';
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos) return false;
        const std::string_view ref = raw.substr(i + 1, semi - i - 1);
        i = semi + 1;
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            // Only a small x marks hexadecimal: in "&#X41;" the X is read as a digit and refused.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            // Seven digits at most keep cp within 32 bits, even in hexadecimal; longer runs are
            // refused even if they are leading zeros. "&#x41;" gives 4 * 16 + 1 = 65, the letter
            // A.
            if (digits.empty() || digits.size() > 7) return false;
            uint32_t cp = 0;
            for (char d : digits) {
                uint32_t v;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                else return false;
                cp = cp * (hex ? 16 : 10) + v;
            }
            // NUL, surrogates and values past the end of Unicode are not characters that may be
            // appended.
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            text::appendUtf8(out, cp);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace corvanel::intake
