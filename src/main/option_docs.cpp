/*
 * Turns the option table into the text of the manual page and of the bash, zsh and fish
 * completions. Each generator walks the rows in table order, leaves out those that are not for the
 * user, and returns a string; writing it to disk is the caller's part. Small helpers shared
 * between them settle what counts as a listed option, its forms, its choices and its described
 * default, so the outputs agree, and the quoting helpers fit the text to each target language.
 * Only the manual can fail, on markup, a description or a template that does not fit.
 */
#include "main/option_docs.hpp"

#include <chrono>
#include <cstdint>
#include <vector>

#include "text/text.hpp"

namespace regscope {
namespace {

// A line starting with # is a comment in all three shells, so one note serves every script.
constexpr std::string_view GENERATED_NOTE =
    "# Written by the build from the option table (src/main/cli.hpp): edit the table, not this.\n";

// Options the user may type: the positional value and hidden rows are not.
bool listed(const OptionRow& row) {
  return !row.hidden && row.names.starts_with('-');
}

bool takes_value(const OptionRow& row) {
  return !row.value_name.empty();
}

bool ends_run(const OptionRow& row) {
  return std::holds_alternative<HelpSwitch>(row.target) ||
         std::holds_alternative<VersionSwitch>(row.target);
}

// "-s,--server" as {"-s", "--server"}.
std::vector<std::string_view> forms(const OptionRow& row) {
  std::vector<std::string_view> result;
  std::string_view rest = row.names;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    result.push_back(rest.substr(0, comma));
    // The case without a comma needs its own branch: npos + 1 wraps to 0, and the loop would take
    // the same text again without end.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return result;
}

// Callers rely on this to strip one dash or two, and to choose the zsh suffix for a value.
bool is_short(std::string_view form) {
  return form.size() == 2 && form[0] == '-';
}

std::vector<std::string_view> choices(const OptionRow& row) {
  if (row.value_words != ValueWords::Choices || row.choices == nullptr) return {};
  return row.choices();
}

std::string joined(const std::vector<std::string_view>& words, std::string_view separator) {
  std::string result;
  for (std::string_view word : words) {
    if (!result.empty()) result += separator;
    result += word;
  }
  return result;
}

// The help text with the value a number takes when the option is not given,
// which --help shows beside the value name: "(1-3600)" becomes
// "(1-3600, default 120)".
std::string description(const OptionRow& row, const BuiltinServers& servers) {
  // A default-constructed Cli carries the default values, and the row's member pointer picks the
  // one that belongs to it.
  const Cli defaults;
  std::string fallback;
  if (const auto* port = std::get_if<uint16_t Cli::*>(&row.target)) {
    // The variant holds a pointer to member and get_if returns a pointer to that, hence two stars:
    // one to reach the member pointer, one to apply it.
    fallback = std::to_string(defaults.**port);
  } else if (const auto* seconds = std::get_if<std::chrono::seconds Cli::*>(&row.target)) {
    fallback = std::to_string((defaults.**seconds).count());
  } else if (const auto* count = std::get_if<unsigned Cli::*>(&row.target)) {
    fallback = std::to_string(defaults.**count);
  }
  std::string text = option_help(row, servers);
  if (fallback.empty()) return text;
  if (text.ends_with(')')) return text.insert(text.size() - 1, ", default " + fallback);
  // With no closing parenthesis to extend, the default gets its own: "Port" and 43 give "Port
  // (default 43)".
  return text + " (default " + fallback + ")";
}

// `text` with each character of `special` preceded by `escape`.
std::string escaped(std::string_view text, std::string_view special, std::string_view escape) {
  std::string result;
  // One pass over the input, so an added escape is not escaped again even when the escape
  // character is itself in `special`.
  for (char c : text) {
    if (special.find(c) != std::string_view::npos) result += escape;
    result += c;
  }
  return result;
}

// A word for a POSIX shell (bash, zsh): single quotes, a quote as '\''.
std::string shell_quoted(std::string_view text) {
  std::string result = "'";
  // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote added and
  // the word reopened: it's becomes 'it'\''s'.
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// A word for fish: in single quotes, only a quote and a backslash are escaped.
std::string fish_quoted(std::string_view text) {
  return "'" + escaped(text, "'\\", "\\") + "'";
}

// Roff may set a bare dash as a typographic hyphen, which does not work when an option is copied
// from the page.
std::string roff_dashes(std::string_view text) {
  return escaped(text, "-", "\\");
}

}  // namespace

// One pass with two flags that are never both set, since a marker counts only while the other kind
// is closed; \fR can therefore end either span. For example, **--port** *N* becomes \fB\-\-port\fR
// \fIN\fR.
Result<std::string> roff_text(std::string_view marked) {
  constexpr std::string_view OPEN_QUOTE = "“";
  constexpr std::string_view CLOSE_QUOTE = "”";
  std::string result;
  bool bold = false;
  bool italic = false;
  for (size_t at = 0; at < marked.size();) {
    const std::string_view rest = marked.substr(at);
    // Two stars must be tried before one, or ** would open an italic span and close it at once.
    if (rest.starts_with("**") && !italic) {
      result += bold ? "\\fR" : "\\fB";
      bold = !bold;
      at += 2;
    } else if (rest.starts_with('*') && !bold) {
      result += italic ? "\\fR" : "\\fI";
      italic = !italic;
      at += 1;
    } else if (rest.starts_with(OPEN_QUOTE) || rest.starts_with(CLOSE_QUOTE)) {
      result += rest.starts_with(OPEN_QUOTE) ? "\\(lq" : "\\(rq";
      // Both quotes take three bytes in UTF-8, so the size of the opening one serves for either.
      at += OPEN_QUOTE.size();
    } else {
      // What a reader types (options, names, file names) keeps its
      // hyphen-minus; a quote would end the macro argument.
      const char c = marked[at++];
      if (c == '\\') {
        // A bare backslash would start a roff escape.
        result += "\\e";
      } else if (c == '"') {
        result += "\\(dq";
      } else if (c == '-' && (bold || italic)) {
        result += "\\-";
      } else {
        result += c;
      }
    }
  }
  if (bold || italic) {
    return Error{"A bold or italic span is left open", std::string(marked)};
  }
  return result;
}

Result<std::string> manual_page(std::string_view manual_template, std::span<const OptionRow> rows) {
  std::string options;
  for (const OptionRow& row : rows) {
    // Skipped before the description is checked, so a hidden or positional row may go without one.
    if (!listed(row)) continue;
    if (row.manual.empty()) return Error{"No manual description", std::string(row.names)};
    Result<std::string> text = roff_text(row.manual);
    if (!text)
      return wrap_error("The manual description of " + std::string(row.names), text.error());
    // A row that takes no value still writes an empty second argument, which keeps the description
    // in third place.
    options += ".OPT \"" + roff_dashes(joined(forms(row), ", ")) + "\" \"" +
               std::string(row.value_name) + "\" \"" + text.value() + "\"\n";
  }

  // The newline is part of the search, so the whole line is replaced and a marker followed by more
  // text does not match.
  const std::string marker_line = std::string(MANUAL_OPTIONS_MARKER) + "\n";
  const size_t marker = manual_template.find(marker_line);
  // A marker at 0 has no character before it to look at, and npos must be ruled out before
  // indexing.
  const bool line_start =
      marker == 0 || (marker != std::string_view::npos && manual_template[marker - 1] == '\n');
  // The second search starts behind the first match and is skipped when there was none.
  if (!line_start ||
      manual_template.find(marker_line, marker + marker_line.size()) != std::string_view::npos) {
    return Error{
        "The manual's template needs the line " + std::string(MANUAL_OPTIONS_MARKER) + " once", ""};
  }
  return std::string(manual_template.substr(0, marker)) + options +
         std::string(manual_template.substr(marker + marker_line.size()));
}

// Collects two parts in one pass: the option names offered after a dash, and a case branch on the
// previous word for each option that takes a value. A row "-s,--server" gives the branch "-s |
// --server)".
std::string bash_completion(std::span<const OptionRow> rows) {
  std::string cases;
  std::string options;
  for (const OptionRow& row : rows) {
    if (!listed(row)) continue;
    options += "    " + joined(forms(row), " ") + "\n";
    if (!takes_value(row)) continue;
    cases += "    " + joined(forms(row), " | ") + ")";
    if (row.value_words == ValueWords::HostNames) {
      cases += "\n      mapfile -t COMPREPLY < <(compgen -A hostname -- \"$cur\")\n";
    } else if (row.value_words == ValueWords::Choices) {
      // compgen -W splits its list at white space, so a choice must be a single word.
      cases += "\n      mapfile -t COMPREPLY < <(compgen -W " +
               shell_quoted(joined(choices(row), " ")) + " -- \"$cur\")\n";
    } else {
      // Returns while COMPREPLY is still empty, so nothing is offered for a free value.
      cases += " return ;;\n";
      continue;
    }
    cases += "      return\n      ;;\n";
  }
  return "# bash completion for regscope                             -*- shell-script -*-\n" +
         std::string(GENERATED_NOTE) +
         "\n"
         "_regscope() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
         "  local prev=\"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
         "  COMPREPLY=()\n"
         "  case \"$prev\" in\n" +
         cases +
         "  esac\n"
         "  [[ \"$cur\" == -* ]] || return\n"
         "  local options=(\n" +
         options +
         "  )\n"
         "  mapfile -t COMPREPLY < <(compgen -W \"${options[*]}\" -- \"$cur\")\n"
         "}\n"
         "complete -F _regscope regscope\n";
}

// Each option becomes one _arguments spec: the forms it excludes, the forms themselves, then
// description and value, as in '(-s --server)'{-s+,--server=}'[...]:host:_hosts'. The braces stay
// outside the quotes, because the shell has to expand them into one spec per form.
std::string zsh_completion(std::span<const OptionRow> rows, const BuiltinServers& servers) {
  std::string specs;
  std::string positionals;
  for (const OptionRow& row : rows) {
    // Tested before `hidden`, so a positional row is written even when hidden. These are collected
    // apart and follow the options.
    if (!row.names.starts_with('-')) {
      // A message, nothing to offer.
      positionals += "  " +
                     shell_quoted(":" + escaped(option_help(row, servers), "\\:", "\\") + ":") +
                     " \\\n";
      continue;
    }
    if (row.hidden) continue;
    const std::vector<std::string_view> names = forms(row);
    std::string spec;
    if (ends_run(row)) {
      // Excludes all other options and arguments, as nothing else matters once the run only prints
      // and ends.
      spec = shell_quoted("(- *)");
    } else if (names.size() > 1) {
      spec = shell_quoted("(" + joined(names, " ") + ")");
    }
    std::vector<std::string> words;
    for (std::string_view name : names) {
      // In _arguments, + lets the value follow in the same word or the next (-p43, -p 43), and =
      // does so with an equals sign (--port=43).
      words.push_back(std::string(name) + (!takes_value(row) ? "" : is_short(name) ? "+" : "="));
    }
    if (words.size() == 1) {
      // Braces around a single word would not expand and would stay in the spec.
      spec += words.front();
    } else {
      spec += "{";
      for (size_t i = 0; i < words.size(); ++i) spec += (i ? "," : "") + words[i];
      spec += "}";
    }
    // An unescaped bracket would end the description early.
    std::string rest = "[" + escaped(description(row, servers), "\\]", "\\") + "]";
    if (takes_value(row)) {
      // Colons separate the parts of a spec, so one inside the value's name is escaped.
      rest += ":" + escaped(to_lower(row.value_name), "\\:", "\\") + ":";
      if (row.value_words == ValueWords::HostNames) rest += "_hosts";
      if (row.value_words == ValueWords::Choices) rest += "(" + joined(choices(row), " ") + ")";
    }
    specs += "  " + spec + shell_quoted(rest) + " \\\n";
  }
  specs += positionals;
  if (specs.ends_with(" \\\n")) specs.erase(specs.size() - 3);  // the last continues nothing
  // The #compdef tag has to be the first line, where zsh looks for it.
  return "#compdef regscope\n# zsh completion for regscope.\n" + std::string(GENERATED_NOTE) +
         "\n_arguments -s -S \\\n" + specs + "\n";
}

std::string fish_completion(std::span<const OptionRow> rows, const BuiltinServers& servers) {
  // -f without an option switches file names off for the whole command.
  std::string lines = "complete -c regscope -f\n";
  for (const OptionRow& row : rows) {
    if (!listed(row)) continue;
    lines += "complete -c regscope";
    for (std::string_view name : forms(row)) {
      lines += is_short(name) ? " -s " : " -l ";
      // fish takes the names without dashes: "-s" becomes "s" and "--server" becomes "server".
      lines += name.substr(is_short(name) ? 1 : 2);
    }
    if (takes_value(row)) {
      // -x makes the value required and keeps file names out of it.
      lines += " -x";
      // Quoted so that fish runs the substitution when completing, not when it loads the script.
      if (row.value_words == ValueWords::HostNames) lines += " -a '(__fish_print_hostnames)'";
      if (row.value_words == ValueWords::Choices) {
        lines += " -a " + fish_quoted(joined(choices(row), " "));
      }
    }
    lines += " -d " + fish_quoted(description(row, servers)) + "\n";
  }
  return "# fish completion for regscope.\n" + std::string(GENERATED_NOTE) + "\n" + lines;
}

}  // namespace regscope
