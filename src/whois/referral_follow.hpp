#pragma once

// Referral chains, on request (--follow): registries hand a query on to
// another server in their answer, ARIN with "ReferralServer:" lines, thin
// registries with "Registrar WHOIS Server:". One more hop at most.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "protocol/whois_server.hpp"
#include "protocol/whois_transport.hpp"
#include "text/deadline.hpp"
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
// in brackets when a port follows), and PORT a port number (parse_port)
// other than 0; 43 when absent. None for anything else, and for the other
// numeric forms that name an IPv4 address ("127.1", "2130706433",
// "0x7f.0.0.1", "0177.0.0.01"): a host name whose last label is a number
// is one.
std::optional<WhoisServer> referral_server(std::string_view value);

// The outcome of following a referral: the server asked and its answer,
// or the failure of asking it.
struct FollowedReferral {
  WhoisServer server;
  Result<WhoisReply> reply;
};

// The most a referral may take of the lookup's time: the user already has
// an answer.
inline constexpr std::chrono::seconds REFERRAL_TIMEOUT{30};

// After the final answer of the run: asks the server that `answer` refers
// to with one plain exchange through `transport` by `deadline`, unless the answer names
// none, names one that is not safe to ask (logged) or one that the run
// already asked (`asked`, logged). Directly, names do not count: the
// addresses the referral resolves to are compared before connecting, and
// the address reached before sending. Through the transport's proxy, what is
// compared is what the proxy is handed: the name, for a proxy that
// resolves names, which is then never resolved here.
std::optional<FollowedReferral> follow_referral(WhoisTransport& transport, std::string_view answer,
                                                const std::vector<ReachedServer>& asked,
                                                std::string_view query, const VerboseLog& log,
                                                const LookupDeadline& deadline);

}  // namespace regscope
