/*
 * Generates shell completion scripts from the CLI11 app itself, so a newly registered long option
 * shows up without a change here. commandsOf reduces the app to names and options, and bash or zsh
 * turns that list into script text. Values come from the descriptor's fields or from
 * optionChoices; other options fall back to file names. The subcommands must be registered before
 * completionScript is called.
 */
#include "completion.hpp"

#include "column_options.hpp"
#include "option_choices.hpp"

namespace corvanel::cli {
namespace {

struct Command {
    std::string name;
    std::vector<std::string> flags;        // --sample
    std::vector<std::string> withValue;    // --json
};

std::vector<Command> commandsOf(const CLI::App& app) {
    std::vector<Command> out;
    // The filter matters: without one, CLI11 returns the subcommands that were parsed, here just
    // completion itself.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        Command c{sub->get_name(), {}, {}};
        for (const CLI::Option* o : sub->get_options()) {
            if (o->get_positional()) continue;
            // An option that takes at most 0 items is a flag. CLI11 gives long names without
            // dashes, so they are added back; short names are not offered.
            for (const auto& name : o->get_lnames()) (o->get_items_expected_max() == 0 ? c.flags : c.withValue).push_back("--" + name);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::string joined(const std::vector<std::string>& words, const char* separator = " ") {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : separator) + w;
    return out;
}

std::vector<std::string> fieldWords() {
    std::vector<std::string> out;
    for (const auto& f : toolDescriptor().fields) out.push_back(f.key);
    return out;
}

// The result points into the list behind optionChoices(), which must therefore outlive the call.
// Null means the option has no fixed choices.
const std::vector<std::string>* choicesFor(const std::string& option) {
    for (const auto& [name, values] : optionChoices())
        if (name == option) return &values;
    return nullptr;
}

// Names and values go unescaped into double-quoted word lists that compgen splits at spaces, so
// none may hold a space, a quote or a dollar sign.
std::string bash(const std::vector<Command>& commands) {
    std::string names, cases;
    for (const auto& c : commands) {
        // Each name brings a leading space, and substr(1) below cuts the first one. With no
        // commands names would be empty and substr would throw.
        names += " " + c.name;
        std::vector<std::string> all = c.flags;
        all.insert(all.end(), c.withValue.begin(), c.withValue.end());
        // Gives one case line per command, such as: audit) opts="--sample --json" ;;
        cases += "    " + c.name + ") opts=\"" + joined(all) + "\" ;;\n";
    }
    // Options whose value is one of a list complete from it, not from file names.
    std::string valueCases;
    for (const auto& [option, values] : optionChoices())
        valueCases += "    " + option + ") COMPREPLY=($(compgen -W \"" + joined(values) + "\" -- \"$cur\")); return ;;\n";
    std::string fieldsEq;
    // Builds "name= id= tax=" for --column; the script pairs it with nospace, so that the cursor
    // stays behind the '=' for the column.
    for (const auto& f : fieldWords()) fieldsEq += (fieldsEq.empty() ? "" : " ") + f + "=";
    return "# bash completion for corvanel (corvanel completion bash)\n"
           "_corvanel() {\n"
           "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} opts\n"
           "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "    COMPREPLY=($(compgen -W \"" + names.substr(1) + " --help --version\" -- \"$cur\")); return\n"
           "  fi\n"
           "  case $prev in\n"
           "    --column) compopt -o nospace 2>/dev/null; COMPREPLY=($(compgen -W \"" + fieldsEq + "\" -- \"$cur\")); return ;;\n"
           "    --require) COMPREPLY=($(compgen -W \"" + joined(fieldWords()) + "\" -- \"$cur\")); return ;;\n"
           "    completion) COMPREPLY=($(compgen -W \"bash zsh\" -- \"$cur\")); return ;;\n" + valueCases +
           "  esac\n"
           "  case ${COMP_WORDS[1]} in\n" + cases +
           "    *) opts=\"\" ;;\n"
           "  esac\n"
           "  if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$opts --help\" -- \"$cur\"))\n"
           "  else compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")); fi\n"
           "}\n"
           "complete -F _corvanel corvanel\n";
}

// Zsh counts words from 1, so the command is word 2 here, while the bash script tests index 1. The
// texts stand in single quotes, which names and values must not contain.
std::string zsh(const std::vector<Command>& commands) {
    std::string out = "#compdef corvanel\n# zsh completion for corvanel (corvanel completion zsh)\n"
                      "_corvanel() {\n"
                      "  if (( CURRENT == 2 )); then\n"
                      "    _values 'command'";
    for (const auto& c : commands) out += " '" + c.name + "'";
    out += " '--help' '--version'\n    return\n  fi\n  case $words[2] in\n";
    for (const auto& c : commands) {
        out += "    " + c.name + ")\n      _arguments";
        for (const auto& f : c.flags) out += " '" + f + "'";
        for (const auto& v : c.withValue) {
            // The leading '*' lets _arguments offer --column again after it was used; options
            // without it are offered once.
            if (v == "--column") out += " '*--column[FIELD=KEY]:field:(" + joined(fieldWords()) + ")'";
            else if (v == "--require") out += " '--require[FIELD,...]:fields:(" + joined(fieldWords()) + ")'";
            else if (const auto* values = choicesFor(v)) out += " '" + v + ":value:(" + joined(*values) + ")'";
            else out += " '" + v + ":file:_files'";
        }
        out += c.name == "completion" ? " ':shell:(bash zsh)'" : " '*:file:_files'";
        out += "\n      ;;\n";
    }
    // The script calls its own function at the end, because zsh runs the whole file as the
    // completion function when it autoloads it.
    out += "  esac\n}\n_corvanel \"$@\"\n";
    return out;
}

} // namespace

std::string completionScript(const CLI::App& app, const std::string& shell) {
    if (shell == "bash") return bash(commandsOf(app));
    if (shell == "zsh") return zsh(commandsOf(app));
    // Any other shell gives an empty text rather than an error; runCli admits bash and zsh only.
    return {};
}

} // namespace corvanel::cli
