#pragma once

// How hard each server may be asked: at most so many connections (WHOIS)
// or requests (RDAP) at once, and no query sooner than a minimum interval
// after the one before it. Registries publish such limits and ban
// addresses that go past them, so a run of many lookups keeps to them; a
// host with no published figure gets a conservative default. The table
// says where each figure was read.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace regscope {

enum class ServerProtocol { Whois, Rdap };

// One server as the run paces it: each has a queue of its own.
struct ServerKey {
  ServerProtocol protocol = ServerProtocol::Whois;
  std::string host;  // lower case, no trailing dot, an IPv6 literal without brackets
  uint16_t port = 0;

  friend auto operator<=>(const ServerKey&, const ServerKey&) = default;
};

// The WHOIS server at `host` and `port`.
ServerKey whois_server_key(std::string_view host, uint16_t port);
// The RDAP server at the host and port of a URL.
ServerKey rdap_server_key(std::string_view host, uint16_t port);
// "whois.example.net", or with its port when not the protocol's own.
std::string server_name(const ServerKey& server);

struct ServerLimits {
  unsigned max_in_flight = 1;                 // connections or requests at once
  std::chrono::milliseconds min_interval{0};  // from one query's start to the next's

  friend bool operator==(const ServerLimits&, const ServerLimits&) = default;
};

struct PolitenessRow {
  std::string_view host;
  ServerProtocol protocol;
  ServerLimits limits;
  std::string_view source;  // where the figures were read, or why they are what they are
};

// One connection at a time, at RADB's published pace.
inline constexpr ServerLimits DEFAULT_WHOIS_LIMITS{1, std::chrono::milliseconds(334)};
// A few requests at once over one kept-alive connection, five a second.
inline constexpr ServerLimits DEFAULT_RDAP_LIMITS{2, std::chrono::milliseconds(200)};

// The rows for named hosts; every other host gets the default of its
// protocol.
std::span<const PolitenessRow> politeness_rows();

struct PolitenessSettings {
  // --rate N: no server asked more than N times a second.
  std::optional<double> rate;
};

class Politeness {
 public:
  explicit Politeness(PolitenessSettings settings = {}) : settings_(settings) {}

  // `server` is the built-in server `host` at another address (an
  // environment override pointing RADB at a mirror keeps RADB's limits).
  void stands_for(const ServerKey& server, std::string_view host);

  // The row that paces `server`: its own, or its protocol's default.
  const PolitenessRow& row(const ServerKey& server) const;
  // The row's limits under the settings.
  ServerLimits limits(const ServerKey& server) const;

 private:
  PolitenessSettings settings_;
  std::map<ServerKey, std::string> stands_for_;
};

}  // namespace regscope
