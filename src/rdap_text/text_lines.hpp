#pragma once

// The lines of an RDAP answer's text as registries write their WHOIS
// answers: "key:" padded to a column, then the value; "%" comments; blocks
// separated by a blank line.

#include <cstddef>
#include <string>
#include <string_view>

namespace regscope {

class RdapLines {
 public:
  // `expected_bytes`: about how long the text will be, room made at once;
  // 0 when it is not known.
  explicit RdapLines(size_t expected_bytes = 0);

  // One line for each line of a multi-line value (split at any line
  // break, each trimmed; empty ones dropped), so that a value can never
  // start a line of its own choosing. Nothing for an empty value. ESC is
  // shown as "^[" even before a colour sequence, which the output
  // pipeline's neutralising would let through: an RDAP answer has no
  // colours of its own. Tabs, which would shift the columns, become blanks.
  void field(std::string_view key, std::string_view value);

  // "% " and each line of `text`, cleaned as values are.
  void comment(std::string_view text);

  // Closes the current block with a blank line, if anything was written
  // since the last one.
  void end_block();

  // The text, without its final line feeds.
  std::string take();

 private:
  std::string out_;
  bool block_open_ = false;
};

}  // namespace regscope
