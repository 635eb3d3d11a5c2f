#include "rdap/rdap_answer.hpp"

#include "json/bounded_json.hpp"
#include "json/json_members.hpp"
#include "rdap/rir_servers.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

std::vector<std::string> related_links(JsonValue object) {
  std::vector<std::string> links;
  for (const JsonValue link : array_member(object, "links")) {
    if (to_lower(string_member(link, "rel")) != "related") continue;
    if (to_lower(string_member(link, "type")) != "application/rdap+json") continue;
    const std::string_view href = string_member(link, "href");
    if (!href.empty()) links.emplace_back(href);
  }
  return links;
}

// The class the answer is read as: its own, else the one asked for,
// unless it is an error answer that came with a success status.
std::string class_read_as(JsonValue object, std::string_view asked_class) {
  const JsonValue named = json_member(object, "objectClassName");
  const std::string_view own = string_member(object, "objectClassName");
  if (!own.empty()) return to_lower(own);
  if (!named && json_member(object, "errorCode")) return {};
  return to_lower(asked_class);
}

}  // namespace

Result<RdapAnswer> read_rdap_answer(std::string_view body, std::string url,
                                    std::string_view asked_class, size_t readable_after) {
  auto parsed = parse_bounded_json(body, {}, readable_after);
  if (!parsed) {
    // A parser that cannot be loaded says so; it is no fault of the answer.
    if (parsed.error().kind == ErrorKind::Local) return parsed.error();
    return Error{"Invalid RDAP answer", parsed.error().cause, ErrorKind::InvalidAnswer};
  }
  const JsonValue object = parsed.value().root();
  if (!object.is_object()) {
    return Error{"Invalid RDAP answer", "not a JSON object", ErrorKind::InvalidAnswer};
  }
  std::string object_class = class_read_as(object, asked_class);
  if (object_class.empty()) {
    return Error{"Invalid RDAP answer", "not an RDAP object: no objectClassName",
                 ErrorKind::InvalidAnswer};
  }
  RdapAnswer answer;
  if (object_class == "domain") answer.related_links = related_links(object);
  answer.registry = rir_of_rdap_url(url);
  answer.url = std::move(url);
  answer.document = std::move(parsed).value();
  answer.object_class = std::move(object_class);
  return answer;
}

}  // namespace regscope
