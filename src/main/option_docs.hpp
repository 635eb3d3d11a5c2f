#pragma once

// The manual's option list and the shell completions (bash, zsh, fish),
// written from the option table at build time (option_docs_main.cpp), so
// that an option is described in one place: its row.

#include <span>
#include <string>
#include <string_view>

#include "main/cli.hpp"
#include "text/result.hpp"
#include "whois/builtin_servers.hpp"

namespace regscope {

// The line of the manual's template that the option list replaces.
inline constexpr std::string_view MANUAL_OPTIONS_MARKER = ".\\\" OPTION LIST";

// A row's manual description (**bold**, *italic*, “quotes”) as the text of
// a quoted roff macro argument. Fails on a bold or italic span left open.
Result<std::string> roff_text(std::string_view marked);

// The manual page: the template with its marker line replaced by one .OPT
// line per listed option (forms, value name, description). Fails when the
// marker is not there exactly once, or a listed row has no description or
// unbalanced markup.
Result<std::string> manual_page(std::string_view manual_template, std::span<const OptionRow> rows);

// The completion scripts: every listed form after a dash, host names or the
// row's choices after an option that takes them, nothing after any other
// value, and no file names.
std::string bash_completion(std::span<const OptionRow> rows);
std::string zsh_completion(std::span<const OptionRow> rows, const BuiltinServers& servers);
std::string fish_completion(std::span<const OptionRow> rows, const BuiltinServers& servers);

}  // namespace regscope
