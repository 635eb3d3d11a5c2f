/*
 * Sorts a server setting by its punctuation alone: a leading bracket selects the IPv6 form, a
 * single colon selects host and port, and whatever fits neither comes back unsplit.
 */
#include "whois/host_port.hpp"

#include "text/ascii.hpp"

namespace regscope {

std::optional<uint16_t> parse_port(std::string_view text) {
  const auto value = parse_decimal(text, 5, 65535);
  // The limit of 65535 is the largest uint16_t, so the cast below loses nothing.
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

HostPort split_host_port(std::string_view text) {
  const HostPort whole{std::string(text), std::nullopt};
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    // close == 1 is "[]", an empty host.
    if (close == text.npos || close == 1) return whole;
    const std::string_view host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (rest.empty()) return {std::string(host), std::nullopt};
    if (rest.front() != ':') return whole;
    const auto port = parse_port(rest.substr(1));
    if (!port) return whole;
    return {std::string(host), port};
  }
  const size_t colon = text.find(':');
  // None, or more than one: a host name or a bare IPv6 literal.
  if (colon == text.npos || text.find(':', colon + 1) != text.npos) return whole;
  const auto port = parse_port(text.substr(colon + 1));
  // ":43" has no host and "host:99999" exceeds the port range, so both stay whole.
  if (colon == 0 || !port) return whole;
  return {std::string(text.substr(0, colon)), port};
}

}  // namespace regscope
