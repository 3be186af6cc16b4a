// Text keys under which vendor and employee values are compared.
#pragma once
#include <string>
#include <string_view>

namespace corvanel::audit {

// Lower-cased, only a-z and 0-9 kept (tax IDs, bank accounts, phones, e-mails).
std::string identifierKey(std::string_view cell);

// Lower-cased, runs of other characters collapsed to one space, trimmed, then the whole words
// road, rd, street and st removed with the spaces around them kept ("5 hill  leeds").
std::string addressKey(std::string_view cell);

// The same keys written into `out` (replacing its text), to reuse one buffer over many cells.
void identifierKeyTo(std::string_view cell, std::string& out);
void addressKeyTo(std::string_view cell, std::string& out);

// Lower-cased words of a-z and 0-9 without legal-form and filler words, joined by single spaces.
std::string nameKey(std::string_view cell);

// True when the cell contains "@" + a personal mail provider + "." (ASCII case ignored).
bool hasPersonalEmailDomain(std::string_view cell);

} // namespace corvanel::audit
