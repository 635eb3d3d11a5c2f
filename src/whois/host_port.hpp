#pragma once

// The one rule for a port number and for a server named HOST, HOST:PORT or
// [IPV6]:PORT: the port option, the REGSCOPE_*_HOST variables and
// referrals in answers all read them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regscope {

struct HostPort {
  std::string host;              // an IPv6 literal without its brackets
  std::optional<uint16_t> port;  // none: the setting named no port

  friend bool operator==(const HostPort&, const HostPort&) = default;
};

// A decimal port number from 0 to 65535 in at most five digits, nothing
// else ("0x2B", "+43" and " 43" are not).
std::optional<uint16_t> parse_port(std::string_view text);

// "host:43" and "[2001:db8::1]:43" name a port; "host", "[2001:db8::1]" and
// a bare IPv6 literal ("2001:db8::1", more than one colon) do not. A text
// that looks like neither (a port that is no port number, an empty host, an
// unclosed bracket) is taken whole as the host, so the connection to it
// fails and the failure names it, instead of some other server being asked.
HostPort split_host_port(std::string_view text);

}  // namespace regscope
