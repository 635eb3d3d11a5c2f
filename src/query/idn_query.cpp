#include "query/idn_query.hpp"

#include "query/handle.hpp"
#include "text/ascii.hpp"
#include "text/idna.hpp"
#include "text/mixed_scripts.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool has_white_space(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const int32_t c = decode_code_point(text, i);
    if (c >= 0 && is_unicode_white_space(static_cast<char32_t>(c))) return true;
  }
  return false;
}

bool is_name(std::string_view typed, ObjectForm form) {
  switch (form) {
    case ObjectForm::Name:
      return true;
    case ObjectForm::AsTyped:
      return false;
    case ObjectForm::ByForm:
      return !has_white_space(typed) && !looks_like_handle(typed);
  }
  return false;
}

// "and" before the last: "Latin and Cyrillic", "Latin, Greek and Cyrillic".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

Result<QueryText> to_ascii_query(std::string_view typed, ObjectForm form) {
  QueryText query{std::string(typed), std::string(typed)};
  if (trim(typed).empty()) return Error{"the object to look up is empty", "empty query"};
  const auto empty_label = [&](std::string_view text) -> Result<QueryText> {
    return Error{"\"" + query.typed + "\" has an empty label: " + std::string(text) +
                     " has two dots in a row",
                 "empty label"};
  };
  // One word with two dots in a row names nothing a server knows; a text
  // with white space is a query of the server's own language.
  const bool one_word = !has_white_space(typed);
  if (one_word && contains(typed, "..")) return empty_label("it");
  if (!is_name(typed, form) || is_ascii(typed)) return query;
  auto ascii = to_ascii_domain(typed);
  if (!ascii) {
    return Error{
        "Cannot convert \"" + query.typed + "\" to an ASCII domain name: " + ascii.error().message,
        ascii.error().cause};
  }
  query.sent = std::move(ascii).value();
  // Other full stops ("。", "．") become dots only now.
  if (contains(query.sent, "..")) return empty_label("its ASCII form " + query.sent);
  return query;
}

std::optional<std::string> mixed_script_note(const QueryText& query, ObjectForm form) {
  if (!is_name(query.typed, form) || has_white_space(query.sent)) return std::nullopt;
  // Plain ASCII labels are Latin alone: only A-labels can mix scripts, and
  // most runs need not load the spoof checker's data.
  if (!contains(ascii_lower(query.sent), "xn--")) return std::nullopt;
  auto unicode = to_unicode_domain(query.sent);
  if (!unicode) return std::nullopt;
  const std::vector<std::string> scripts = mixed_scripts(unicode.value());
  if (scripts.empty()) return std::nullopt;
  return query.sent + " mixes " + listed(scripts) + " letters";
}

}  // namespace regscope
