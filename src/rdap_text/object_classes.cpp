/*
 * Holds what the writers need to know about each object class: the key and member of its name, and
 * the members the text handles by itself. The block writers ask class_of and class_name how to
 * begin an object. write_tail asks is_known_member, and lists as an extension whatever that does
 * not know. Classes are compared exactly, so callers pass them in lower case.
 */
#include "rdap_text/object_classes.hpp"

#include <vector>

#include "json/json_members.hpp"

namespace regscope {
namespace {

// Members every object class may carry and that the text writes.
constexpr std::string_view COMMON_MEMBERS[] = {
    "objectClassName", "handle",  "status", "port43", "publicIds",
    "events",          "remarks", "links",  "lang",   "entities",
};

struct ClassMembers {
  std::string_view object_class;
  std::vector<std::string_view> members;
};
// A member that gains a writer of its own needs an entry here too, or write_tail lists it a second
// time.
const ClassMembers CLASS_MEMBERS[] = {
    {"domain", {"ldhName", "unicodeName", "variants", "nameservers", "secureDNS", "network"}},
    {"nameserver", {"ldhName", "unicodeName", "ipAddresses"}},
    {"entity",
     {"vcardArray", "jscard", "jscard_0", "roles", "asEventActor", "networks", "autnums"}},
    {"ip network",
     {"startAddress", "endAddress", "ipVersion", "name", "type", "country", "parentHandle",
      "cidr0_cidrs", "arin_originas0_originautnums"}},
    {"autnum", {"startAutnum", "endAutnum", "name", "type", "country"}},
};

constexpr ClassName CLASS_NAMES[] = {
    {"domain", "domain", "ldhName", true},
    {"nameserver", "nserver", "ldhName", true},
    {"ip network", "netname", "name", false},
    {"autnum", "as-name", "name", false},
};
// Any other class.
constexpr ClassName OTHER_CLASS_NAME = {"", "name", "name", false};

// Members of the answer as a whole (RFC 9083, 4), written once at its end.
constexpr std::string_view ANSWER_MEMBERS[] = {"rdapConformance", "notices", "redacted"};

}  // namespace

// The reference is to a constant table, so it stays valid for the whole run.
const ClassName& class_name(std::string_view object_class) {
  for (const ClassName& named : CLASS_NAMES) {
    if (named.object_class == object_class) return named;
  }
  return OTHER_CLASS_NAME;
}

// Below the top object the answer-wide members count as unknown, so "notices" inside an entity is
// listed like an extension.
bool is_known_member(std::string_view object_class, std::string_view name, bool top) {
  for (const std::string_view known : COMMON_MEMBERS) {
    if (name == known) return true;
  }
  if (top) {
    for (const std::string_view known : ANSWER_MEMBERS) {
      if (name == known) return true;
    }
  }
  for (const auto& [known_class, members] : CLASS_MEMBERS) {
    if (known_class != object_class) continue;
    for (const std::string_view known : members) {
      if (name == known) return true;
    }
  }
  return false;
}

// An empty class name counts as missing. The case is kept as served.
std::string_view class_of(JsonValue object, std::string_view fallback) {
  const std::string_view named = string_member(object, "objectClassName");
  return named.empty() ? fallback : named;
}

}  // namespace regscope
