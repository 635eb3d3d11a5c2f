#pragma once

// A WHOIS answer as the keyed values it holds, whatever its layout:
//   "Key: value", "key.......: value", "Key<TAB>: value", "[Key]  value";
//   a heading ("Registrar:", "** Domain Servers:", or a line without a
//   colon followed by deeper-indented lines) whose lines are its values
//   ("Name servers:" then one host a line), keyed or bare;
//   a deeper-indented line after "Key: value" as a further value of Key.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace regscope {

struct WhoisEntry {
  size_t line = 0;         // counted from 1
  size_t block = 0;        // paragraph: blank lines separate them
  std::string key;         // normalised (normalize_key); empty for a bare value
  std::string section;     // the normalised heading it sits under; empty at the top
  std::string_view value;  // trimmed; for a comment, the whole trimmed line
  bool comment = false;    // a line starting with "%", "#" or ">>>"
};

// ASCII lower case, white space runs as one blank, trailing dots and blanks
// gone: "Created on......", "created on" and "CREATED  ON" are one key.
std::string normalize_key(std::string_view key);

// Every value of the answer, in the order of its lines. Values point into
// `answer`.
std::vector<WhoisEntry> whois_entries(std::string_view answer);

}  // namespace regscope
