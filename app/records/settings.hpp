// Values the program leaves to its maker, kept in one place. Code that uses one takes it as the
// default of an options argument, so tests can pass their own.
#pragma once
#include <string_view>

namespace corvanel::settings {

// The maker's web address, printed in the report footer after the maker's name. It is written into
// the HTML as it stands (not escaped), so it must be a plain address.
inline constexpr std::string_view kReportFooterSite = "https://kelmora.example.com";

} // namespace corvanel::settings
