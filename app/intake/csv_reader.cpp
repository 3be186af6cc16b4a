#include "intake/csv_reader.hpp"

#include "text/byte_words.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace corvanel::intake {

char detectDelimiter(std::string_view text) {
    size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    int lineBreaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' && ++lineBreaks == 8) break;
        if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted) {
            comma += c == ',';
            semicolon += c == ';';
            tab += c == '\t';
        }
    }
    if (comma >= semicolon && comma >= tab) return ',';
    return semicolon >= tab ? ';' : '\t';
}

namespace {

class CsvParser {
public:
    CsvParser(std::string_view text, std::shared_ptr<TextPool> pool, size_t maxCells, char delimiter)
        : text_(text), delimiter_(delimiter), maxCells_(maxCells) {
        out_.pool = std::move(pool);
        special_.fill(false);
        special_[static_cast<unsigned char>(delimiter_)] = true;
        special_['\n'] = true;
        special_['"'] = true;
        // Every cell ends at a delimiter, a line feed or the end. Reserving for all of them costs no
        // memory until cells arrive, and spares a text of millions of cells the copies of growth.
        // Records likewise end at a line feed or the end, so their vectors never grow either.
        const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const size_t bound = lines + static_cast<size_t>(std::count(text.begin(), text.end(), delimiter_));
        out_.cells.reserve(bound);
        out_.positions.reserve(bound);
        const size_t records = std::min(lines, kMaxCsvRecords + 1);
        out_.ends.reserve(records);
        out_.widths.reserve(records);
    }

    RecordList run() {
        size_t i = 0;
        const size_t n = text_.size();
        while (i < n) {
            // Fast path: a field without quotes is a view into the text.
            size_t start = i;
            i = nextSpecial(i);
            if (i == n) {
                endRecord(text_.substr(start));
                return finish();
            }
            char c = text_[i];
            if (c == delimiter_) {
                out_.add(text_.substr(start, i - start));
                ++i;
            } else if (c == '\n') {
                endRecord(text_.substr(start, i - start));
                ++i;
            } else {
                buffer_.assign(text_.substr(start, i - start));
                i = quotedField(i);
            }
        }
        // The text ended right after a delimiter or a line feed: the record is ended once more.
        if (!ended_) endRecord({});
        return finish();
    }

private:
    // Position of the first delimiter, line feed or double quote at or after i (n when none), eight
    // bytes at a time.
    size_t nextSpecial(size_t i) const {
        const size_t n = text_.size();
        // Empty fields (runs of delimiters) end at once, before a word is loaded.
        if (i < n && special_[static_cast<unsigned char>(text_[i])]) return i;
        if constexpr (std::endian::native == std::endian::little) {
            const auto delimiter = static_cast<unsigned char>(delimiter_);
            for (; i + 8 <= n; i += 8) {
                const uint64_t word = text::words::load(text_.data() + i);
                const uint64_t found = text::words::bytesEqual(word, delimiter) | text::words::bytesEqual(word, '\n') |
                                       text::words::bytesEqual(word, '"');
                if (found != 0) return i + static_cast<size_t>(std::countr_zero(found) / 8);
            }
        }
        while (i < n && !special_[static_cast<unsigned char>(text_[i])]) ++i;
        return i;
    }

    // Slow path from a double quote on; returns the position after the field's terminator.
    size_t quotedField(size_t i) {
        const size_t n = text_.size();
        bool quoted = false;
        for (; i < n; ++i) {
            char c = text_[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < n && text_[i + 1] == '"') {
                        buffer_.push_back('"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    buffer_.push_back(c);
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == delimiter_) {
                out_.add(out_.pool->add(buffer_));
                return i + 1;
            } else if (c == '\n') {
                endRecord(out_.pool->add(buffer_));
                return i + 1;
            } else {
                buffer_.push_back(c);
            }
        }
        endRecord(out_.pool->add(buffer_));
        ended_ = true;
        return n;
    }

    void endRecord(std::string_view last) {
        if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
        out_.add(last);
        if (out_.openRecord().isBlank()) {
            out_.discardOpenRecord();
            return;
        }
        if (records_ >= kMaxCsvRecords) throw TableReadError("The file has more than 200000 rows.");
        ++records_;
        if (overBudget_) {
            out_.discardOpenRecord();
            return;
        }
        out_.endRecord();
        if (!out_.fitsCells(maxCells_)) {
            // Too many cells already; reading on only decides which of the two limits to report.
            overBudget_ = true;
            out_.cells = {};
            out_.positions = {};
            out_.ends = {};
            out_.widths = {};
        }
    }

    RecordList finish() {
        if (overBudget_) throw TableReadError(kTooManyCellsMessage);
        return std::move(out_);
    }

    std::string_view text_;
    char delimiter_;
    std::array<bool, 256> special_;
    std::string buffer_;
    RecordList out_;
    size_t maxCells_;
    size_t records_ = 0;  // non-blank records met, kept or not
    bool overBudget_ = false;
    bool ended_ = false;
};

} // namespace

RecordList parseCsv(std::string_view text, std::shared_ptr<TextPool> pool, size_t maxCells,
                    std::optional<char> delimiter) {
    return CsvParser(text, std::move(pool), maxCells, delimiter ? *delimiter : detectDelimiter(text)).run();
}

} // namespace corvanel::intake
