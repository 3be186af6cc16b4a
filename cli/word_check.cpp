/*
 * Checks the raw arguments against the commands and options registered in the CLI11 app and throws
 * a UsageError, with a suggestion where one is found. checkWords settles the first word as a
 * top-level option or a command, then walks the remaining words using that command's options.
 * Where an option takes a value, choicesOf looks up its allowed list and checkValue compares the
 * two.
 */
#include "word_check.hpp"

#include "option_choices.hpp"
#include "usage.hpp"

#include <algorithm>
#include <cctype>

namespace corvanel::cli {
namespace {

std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    const auto near = nearMiss(word, candidates);
    return near ? " (did you mean " + *near + "?)" : std::string();
}

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The allowed values of an option, or nothing for an option that takes any value.
std::vector<std::string> choicesOf(const std::string& option) {
    for (const auto& [name, values] : optionChoices())
        if (name == option) return values;
    // An empty list means no restriction, and checkValue returns at once on it.
    return {};
}

// A value that is a slip of an allowed one: another case ("HIGH"), a locale name ("de_DE",
// "de-DE.UTF-8") for a language code, or a near typo.
void checkValue(const std::string& option, const std::string& value, const std::vector<std::string>& allowed,
                const std::string& command) {
    // --encoding is checked, with its own suggestion, where its value is read.
    if (option == "--encoding" || allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return;
    // Guesses go from the surest to the loosest: the lowered value, then its part before the first
    // "_", "-" or ".", then a near typo. "HIGH" matches as "high" at the first step; "de_DE"
    // becomes "de_de" and then "de", which is taken if it is an allowed code.
    std::string guess = lowered(value);
    if (std::find(allowed.begin(), allowed.end(), guess) == allowed.end()) {
        const std::string language = guess.substr(0, guess.find_first_of("_-."));
        if (std::find(allowed.begin(), allowed.end(), language) != allowed.end()) {
            guess = language;
        } else {
            const auto near = nearMiss(value, allowed);
            guess = near ? *near : std::string();
        }
    }
    std::string list;
    for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
    // Any value outside the list is refused, even with no guess; the message then ends after the
    // list.
    throw UsageError{option + " " + value + " is not one of " + list + (guess.empty() ? "" : " (did you mean " + guess + "?)"),
                     command};
}

} // namespace

void checkWords(const CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> commands;
    // The filter that accepts everything matters: without one, CLI11 returns only the subcommands
    // already parsed, and this check runs before parsing.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) commands.push_back(sub->get_name());
    if (args.empty()) throw UsageError{"a command is required: read, audit, reviews or completion", ""};
    const std::string& first = args[0];
    if (first.starts_with("-")) {
        const std::vector<std::string> top = {"--help", "-h", "--version"};
        if (std::find(top.begin(), top.end(), first) == top.end())
            throw UsageError{"unknown option " + first + suggestion(first, {"--help", "--version"}), ""};
        // After a known top-level option the remaining words are not checked here.
        return;
    }
    const CLI::App* sub = nullptr;
    for (const CLI::App* s : app.get_subcommands([](const CLI::App*) { return true; }))
        if (s->get_name() == first) sub = s;
    if (!sub) throw UsageError{"unknown command " + first + suggestion(first, commands), ""};

    std::vector<std::string> names = {"--help"};
    std::vector<std::pair<std::string, const CLI::Option*>> withValue;
    for (const CLI::Option* o : sub->get_options()) {
        for (const auto& n : o->get_lnames()) {
            names.push_back("--" + n);
            // A flag expects no items, so it is a known name but never takes the next word as its
            // value.
            if (o->get_items_expected_max() != 0) withValue.emplace_back("--" + n, o);
        }
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--" the words are positional, even those that start with a dash.
        if (a == "--") break;
        // A lone "-" stands for a standard stream and is not an option.
        if (a == "-" || !a.starts_with("-") || a == "-h") continue;
        const size_t eq = a.find('=');
        // Without "=", eq is npos and the name is the whole word; "--lang=DE" splits into "--lang"
        // and "DE".
        const std::string name = a.substr(0, eq);
        if (std::find(names.begin(), names.end(), name) == names.end())
            throw UsageError{"unknown option " + name + suggestion(name, names), first};
        const auto valued = std::find_if(withValue.begin(), withValue.end(), [&](const auto& w) { return w.first == name; });
        if (valued == withValue.end()) continue;
        std::string value;
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Moving i past the value keeps one that starts with a dash from being checked as an
            // option name.
            value = args[++i];
        } else {
            // The last word is an option lacking its value, so there is nothing to compare, and
            // the parser gets to deal with it.
            continue;
        }
        checkValue(name, value, choicesOf(name), first);
    }
}

} // namespace corvanel::cli
