#pragma once

// Referral chains, on request (--follow): registries hand a query on to
// another server in their answer, ARIN with "ReferralServer:" lines, thin
// registries with "Registrar WHOIS Server:". One more hop at most.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/whois_server.hpp"
#include "style/verbose_log.hpp"
#include "text/result.hpp"

namespace regscope {

// The referral an answer carries, as written: the value of its last
// "ReferralServer:" line, else of its first "Registrar WHOIS Server:" line
// (each line trimmed; the key compared exactly). None when there is none
// or its value is empty.
std::optional<std::string> find_referral(std::string_view answer);

// The server a referral value names: "whois://HOST[:PORT]",
// "rwhois://HOST:PORT" or a bare "HOST[:PORT]", a path after the host
// ignored. The value comes from a remote answer, so HOST must be a host
// name (ASCII letters, digits, dots and hyphens) or an IP literal (IPv6
// in brackets when a port follows), and PORT a decimal 1-65535; 43 when
// absent. None for anything else.
std::optional<WhoisServer> referral_server(std::string_view value);

// The outcome of following a referral: the server asked and its answer,
// or the failure of asking it.
struct FollowedReferral {
  WhoisServer server;
  Result<WhoisReply> reply;
};

// After the final answer of the run: asks the server that `answer` refers
// to with one plain exchange, unless the answer names none, names one that
// is not safe to ask (logged) or one that the run already asked (logged).
std::optional<FollowedReferral> follow_referral(std::string_view answer,
                                                const std::vector<WhoisServer>& asked,
                                                std::string_view query, const VerboseLog& log);

}  // namespace regscope
