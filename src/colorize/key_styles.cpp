/*
 * Gives a field's key its style. The groups are the table to edit; key_style flattens them into a
 * hash map on its first call and looks keys up there from then on. The map holds views of the
 * names, so the table must stay unchanged for as long as the program runs.
 */
#include "colorize/key_styles.hpp"

#include <unordered_map>

namespace regscope {

// Names must be in lower case, because they are compared with a key already lower-cased: "Domain
// Name" arrives as "domain name" and gets bold bright cyan, while an entry with a capital would
// never match. The whole key must match, so "registrant" does not cover longer keys that begin
// with it.
const std::vector<KeyStyleGroup> KEY_STYLE_GROUPS = {
    {"number resources and routes",
     {"aut-num", "as-block", "inet6num", "inetnum", "route", "route6", "netname"},
     TextStyle::fg(AnsiColor::BrightCyan)},
    {"domain", {"domain", "domain name"}, TextStyle::fg(AnsiColor::BrightCyan).with_bold()},
    {"name servers",
     {"nserver", "name server", "nameserver", "name servers", "ip-address"},
     TextStyle::fg(AnsiColor::Yellow).with_bold()},
    {"status", {"domain status", "status"}, TextStyle::fg(AnsiColor::BrightYellow)},
    {"registrar",
     {"registrar", "sponsoring registrar", "registrar iana id", "reseller"},
     TextStyle::fg(AnsiColor::BrightBlue)},
    {"registry and registrar references",
     {"registry domain id", "registrar whois server", "registrar url", "whois-server", "public-id",
      "rdap-source"},
     TextStyle::fg(AnsiColor::Blue)},
    {"dates",
     {"creation date", "created", "created on", "registration date", "updated date",
      "last modified", "last update", "changed", "expiration date", "expiry date",
      "registry expiry date", "registrar registration expiration date", "expires", "transferred",
      "deleted", "reregistered", "reinstated", "registrar-expires", "rdap-updated"},
     TextStyle::fg(AnsiColor::BrightMagenta)},
    {"privacy",
     {"privacy", "whois privacy", "domain privacy", "redacted"},
     TextStyle::fg(AnsiColor::BrightRed)},
    {"names",
     {"as-name", "org-name", "role", "person", "registrant name", "admin name", "tech name"},
     TextStyle::fg(AnsiColor::BrightGreen)},
    {"organisation",
     {"org", "organisation", "org-type", "registrant organization", "registrant"},
     TextStyle::fg(AnsiColor::Yellow)},
    {"contacts and handles",
     {"admin-c", "tech-c", "abuse-c", "nic-hdl", "abuse-mailbox", "registrant contact",
      "admin contact", "technical contact", "billing contact", "handle", "contact-of"},
     TextStyle::fg(AnsiColor::Green)},
    {"maintainers",
     {"mnt-by", "mnt-ref", "mnt-domains", "mnt-lower", "mnt-routes"},
     TextStyle::fg(AnsiColor::BrightBlue)},
    {"routing policy",
     {"import", "export", "mp-import", "mp-export", "default", "peer"},
     TextStyle::fg(AnsiColor::Magenta)},
    {"location and source",
     {"country", "address", "source", "registrant country", "admin country", "tech country"},
     TextStyle::fg(AnsiColor::BrightWhite)},
    {"contact channels",
     {"e-mail", "email", "phone", "registrant email", "admin email", "tech email", "contact-uri",
      "abuse-phone"},
     TextStyle::fg(AnsiColor::Blue)},
    {"dnssec",
     {"dnssec", "ds record", "dnskey", "zone-signed", "max-sig-life"},
     TextStyle::fg(AnsiColor::Magenta).with_bold()},
    {"sponsoring organisation", {"sponsoring-org"}, TextStyle::fg(AnsiColor::BrightYellow)},
};

// The caller lower-cases the key first, as FieldLineColorizer::facts does: "MNT-BY" is looked up
// as "mnt-by" and comes out bright blue. A key in no group, such as "origin" or the empty key, is
// white. Do not call this from another file's static initialiser: the groups might not be built
// yet, and the map, filled only once, would stay empty.
TextStyle key_style(std::string_view lower_key) {
  // Every line of an answer looks its key up: one hash, not a walk through
  // the groups.
  static const std::unordered_map<std::string_view, TextStyle> BY_NAME = [] {
    std::unordered_map<std::string_view, TextStyle> by_name;
    for (const auto& group : KEY_STYLE_GROUPS) {
      // emplace leaves an existing entry alone, so a name listed in two groups would keep the
      // style of the earlier one.
      for (const std::string_view name : group.names) by_name.emplace(name, group.style);
    }
    return by_name;
  }();
  const auto found = BY_NAME.find(lower_key);
  return found != BY_NAME.end() ? found->second : TextStyle::fg(AnsiColor::White);
}

}  // namespace regscope
