#pragma once

// The event actions of RDAP (RFC 9083, 10.2.3, and IANA's registry of
// values), each in one row: the key the text shows it under, in the order
// shown, and the --json field of the few that scripts look for.

#include <string_view>

namespace regscope {

struct RdapEventAction {
  std::string_view action;
  std::string_view text_key;
  std::string_view field_path;  // empty: no field of its own
};

inline constexpr RdapEventAction RDAP_EVENT_ACTIONS[] = {
    {"registration", "created", "created"},
    {"reregistration", "reregistered", ""},
    {"expiration", "expires", "expires"},
    {"registrar expiration", "registrar-expires", ""},
    {"last changed", "last-modified", "updated"},
    {"transfer", "transferred", ""},
    {"locked", "locked", ""},
    {"unlocked", "unlocked", ""},
    {"deletion", "deleted", ""},
    {"reinstantiation", "reinstated", ""},
    {"enum validation expiration", "enum-validation-expires", ""},
    {"last update of rdap database", "rdap-updated", ""},
};

}  // namespace regscope
