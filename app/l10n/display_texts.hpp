// The program's English display texts: every text it passes to translate, exactly as passed, with a
// count inside a text written as "{n}" and named parameters as "{name}". The catalogs in assets/l10n/
// are keyed by these texts; a test checks that every catalog translates each of them and nothing else,
// and that the core's own texts (descriptor, result labels, finding titles, progress phases) are here.
// A new text shown through translate belongs in this list, with its translation in every catalog.
#pragma once
#include <span>
#include <string_view>

namespace corvanel::l10n {

// Texts that only the desktop shows. Use these constants rather than repeating the literals.
namespace text {
// Home screen
inline constexpr std::string_view kOptional = "(optional)";  // after an optional input's label, one blank between
inline constexpr std::string_view kChooseFile = "Choose CSV or XLSX";
inline constexpr std::string_view kReplaceFile = "Replace file";
inline constexpr std::string_view kTableFiles = "CSV or XLSX files";  // file type in the open dialog
inline constexpr std::string_view kPrivacy = "Your files are read on this device and never uploaded.";
// Header and its "More" menu
inline constexpr std::string_view kSample = "Sample";
inline constexpr std::string_view kLoadSample = "Load sample";
inline constexpr std::string_view kStartOver = "Start over";
inline constexpr std::string_view kMore = "More";
inline constexpr std::string_view kLanguage = "Language";
// The language menu's choice could not be kept in the system's credential store (said once a session)
inline constexpr std::string_view kLanguageNotSaved =
    "Your language choice could not be saved. It applies until you close Corvanel.";
// Results view
inline constexpr std::string_view kNoResultsTitle = "Your results will appear here";
inline constexpr std::string_view kNoResultsHint =
    "Add your file, check the options and run.\nTry \"Sample\" to see how it works.";
inline constexpr std::string_view kFindings = "Findings";
inline constexpr std::string_view kSearchRows = "Search rows";
inline constexpr std::string_view kBack = "Back";  // the results page's back button (narrow windows)
// Update button and dialog; kUpdateBody takes the parameters "v" (newer version) and "cur" (running one)
inline constexpr std::string_view kUpdate = "Update";
inline constexpr std::string_view kUpdateAvailable = "Update available";
inline constexpr std::string_view kUpdateBody =
    "Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are.";
inline constexpr std::string_view kLater = "Later";
inline constexpr std::string_view kDownloadUpdate = "Download update";
} // namespace text

struct DisplayText {
    std::string_view english;  // the key, exactly as passed to translate
    std::string_view context;  // where it shows, for whoever translates it
};

// All display texts, grouped by where they show. Static storage.
std::span<const DisplayText> displayTexts();

// Whether `english` is one of displayTexts() (exact comparison).
bool isDisplayText(std::string_view english);

} // namespace corvanel::l10n
