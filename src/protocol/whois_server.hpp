#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/reached_server.hpp"

namespace regscope {

inline constexpr uint16_t WHOIS_PORT = 43;

// What a server is to a lookup.
enum class ServerRole {
  Direct,  // asked the query; its answer is the answer
  Iana,    // asked first for the registry that holds the query, which is asked next
};

// One server to ask.
struct WhoisServer {
  std::string host;   // a host name, an IPv4 literal or an IPv6 literal without brackets
  std::string label;  // for display only
  uint16_t port = WHOIS_PORT;
  ServerRole role = ServerRole::Direct;

  // A built-in server: port 43 unless its setting names another.
  static WhoisServer builtin(std::string host, std::string label, uint16_t port = WHOIS_PORT,
                             ServerRole role = ServerRole::Direct) {
    return WhoisServer{std::move(host), std::move(label), port, role};
  }
  // A server the user chose or a registry referred to.
  static WhoisServer custom(std::string host, uint16_t port) {
    return WhoisServer{std::move(host), "Custom", port};
  }

  // host + ":" + port, with no brackets around an IPv6 literal: the text
  // of verbose lines and error messages (connections take host and port).
  std::string endpoint() const { return host + ":" + std::to_string(port); }
  // host + ":" + port with an IPv6 literal in brackets ("[::1]:43"), as a
  // reader expects to see an address with a port.
  std::string bracketed_endpoint() const {
    if (host.find(':') == std::string::npos) return endpoint();
    return "[" + host + "]:" + std::to_string(port);
  }

  friend bool operator==(const WhoisServer&, const WhoisServer&) = default;
};

// The result of one lookup.
struct WhoisReply {
  std::string response;  // the answer, unchanged
  WhoisServer server;    // the server that answered (for IANA, the referred one)
  bool color_applied = false;
  // The servers the lookup's queries reached (IANA's first, when asked):
  // as connected, or as handed to a proxy. What "the same server" means to
  // a referral.
  std::vector<ReachedServer> asked = {};
};

}  // namespace regscope
