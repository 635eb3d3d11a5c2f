#pragma once

// Domain status codes in their EPP spelling (RFC 5731, RFC 3915), however a
// WHOIS answer or an RDAP answer (RFC 8056) writes them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regscope {

inline constexpr std::array<std::string_view, 22> EPP_STATUS_CODES = {
    "ok",
    "inactive",
    "clientDeleteProhibited",
    "clientHold",
    "clientRenewProhibited",
    "clientTransferProhibited",
    "clientUpdateProhibited",
    "serverDeleteProhibited",
    "serverHold",
    "serverRenewProhibited",
    "serverTransferProhibited",
    "serverUpdateProhibited",
    "pendingCreate",
    "pendingDelete",
    "pendingRenew",
    "pendingRestore",
    "pendingTransfer",
    "pendingUpdate",
    "addPeriod",
    "autoRenewPeriod",
    "renewPeriod",
    "redemptionPeriod",
};

// The EPP spelling of `text` ("clientTransferProhibited",
// "client transfer prohibited", "CLIENT-TRANSFER-PROHIBITED"; RDAP's
// "active" is EPP's "ok"), or none when it names no EPP status.
std::optional<std::string> epp_status(std::string_view text);

// A status value of a WHOIS line: the EPP code it starts with ("ok
// https://icann.org/epp#ok"), else the value as written, trimmed; none when
// empty.
std::optional<std::string> whois_status(std::string_view value);

// The statuses of a WHOIS status value: each EPP code of a list
// ("clientUpdateProhibited,clientDeleteProhibited"), else whois_status's
// one value.
std::vector<std::string> whois_statuses(std::string_view value);

}  // namespace regscope
