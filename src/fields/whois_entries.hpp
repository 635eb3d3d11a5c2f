#pragma once

// A WHOIS answer as the keyed values it holds, whatever its layout:
//   "Key: value", "key.......: value", "Key<TAB>: value", "[Key]  value",
//   "a. [Key] value", "key_with_underscores: value", "Name Server 1: value";
//   a heading ("Registrar:", "** Domain Servers:", "[Nservers]", a YAML key
//   with a tag, a line without a colon followed by deeper-indented lines,
//   or a paragraph's title of a few words over keyed lines: "Owner
//   Contact" then "Name: ...") whose lines are its values ("Name servers:"
//   then one host a line, "- host" items, lines of dashes under it left
//   out), keyed or bare; an empty "IP:" heads nothing;
//   a deeper-indented line after "Key: value" as a further value of Key;
//   a line without a colon that reads "Key<TAB>value", "Key   value" or
//   "Key....... value", kept bare with the key and value it may be.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace regscope {

struct WhoisEntry {
  size_t line = 0;   // counted from 1
  size_t block = 0;  // paragraph: blank lines separate them
  std::string key;   // normalised (normalize_key); empty for a bare value
  // The key's other name: its translation in a bilingual label
  // ("Servidores de nombre (Domain servers)", "Data de registo / Creation
  // Date"), normalised.
  std::string key_other;
  // The date format the label names ("Expiry Date (dd/mm/yyyy)").
  std::string date_format;
  std::string section;  // the normalised heading it sits under; empty at the top
  std::string section_other;
  size_t rank_in_section = 0;  // a bare value's place among the heading's, from 0
  std::string_view value;      // trimmed, quotes around it removed; for a comment, the whole line
  bool comment = false;        // a line starting with "%", "#" or ">>>"
  // For a bare line such as "Registrar<TAB>Example Ltd" or "Expires    on
  // 2025-01-01": the keys and values it may read as, should a spelling
  // name such a key (at each tab or run of blanks, the first few).
  std::vector<std::pair<std::string, std::string_view>> loose;
};

// A key in the form spellings are written in: ASCII lower case, "_" and "-"
// as blanks, white space runs as one blank, trailing dots, blanks and an
// index number gone ("Created on......", "created_on", "CREATED  ON" are one
// key; "Name Server 2" and "ns_name_02" are "name server" and "ns name").
// What a label adds goes to `other` when given: a parenthesised note at the
// end, or what follows " / " (a translation), each normalised; a note that
// names a date format goes to `date_format` instead.
std::string normalize_key(std::string_view key, std::string* other = nullptr,
                          std::string* date_format = nullptr);

// Every value of the answer, in the order of its lines. Values point into
// `answer`.
std::vector<WhoisEntry> whois_entries(std::string_view answer);

}  // namespace regscope
