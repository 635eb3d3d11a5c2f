#pragma once

// The capability probe: how a rendering-capable server tells us, on a
// connection of its own, which colour schemes, Markdown and image formats
// it can produce.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/verbose_log.hpp"
#include "protocol/connect_budget.hpp"
#include "protocol/tcp_stream.hpp"
#include "protocol/whois_server.hpp"

namespace regscope {

inline constexpr std::string_view PROBE_REQUEST = "X-WHOIS-COLOR-PROBE: v1.1\r\n\r\n";
inline constexpr std::string_view CAPABILITY_PREFIX = "X-WHOIS-COLOR-SUPPORT: ";
inline constexpr std::chrono::milliseconds PROBE_TIMEOUT{2000};
// The whole probe, connect to last byte, and the size of its answer.
inline constexpr std::chrono::milliseconds PROBE_EXCHANGE_LIMIT{2000};
inline constexpr size_t MAX_PROBE_ANSWER_BYTES = size_t{64} << 10;

struct ServerCapabilities {
  bool supports_color = false;
  std::vector<std::string> color_schemes;
  std::string protocol_version = "none";
  bool supports_markdown = false;
  bool supports_images = false;
  std::vector<std::string> image_formats;

  bool any() const { return supports_color || supports_markdown || supports_images; }
  friend bool operator==(const ServerCapabilities&, const ServerCapabilities&) = default;
};

// The first line of a probe answer that begins with CAPABILITY_PREFIX once
// trimmed, trimmed; none when there is none.
std::optional<std::string_view> find_capability_line(std::string_view answer);

// Reads the first capability line of a probe answer; the defaults when
// there is none or it is empty.
ServerCapabilities parse_capabilities(std::string_view answer);

// The record as the verbose log shows it:
// ServerCapabilities { supports_color: true, color_schemes: ["a"], ... }
std::string debug_form(const ServerCapabilities& capabilities);

// What a probe learnt. `answered`: the server sent a whole answer, so what
// it offered (`capability_line`, none when it renders nothing) is known
// rather than assumed after a failure.
struct ProbeResult {
  ServerCapabilities capabilities;
  bool answered = false;
  std::optional<std::string> capability_line;
  // Why the probe could not connect, when it could not: if that took the
  // lookup's time, the query's connection fails for the same reason.
  std::optional<Error> connect_failure;
};

// Probes `server` on a connection of its own, as one step of a lookup:
// its connection goes through the budget's transport and waits only
// within the host's connect budget (which it spends), and the probe ends by `stop`, the lookup's
// deadline, if that comes before its own exchange limit. Never fails: a server that cannot be
// reached within the exchange limit, stays silent, answers more than MAX_PROBE_ANSWER_BYTES or does
// not speak the protocol is a standard server, with the defaults.
ProbeResult probe_server(const WhoisServer& server, const VerboseLog& log, ConnectBudget& budget,
                         const LookupDeadline& stop);

// The capabilities alone of probe_server.
ServerCapabilities probe_capabilities(const WhoisServer& server, const VerboseLog& log,
                                      ConnectBudget& budget, const LookupDeadline& stop);

// The same on a budget of its own through `transport`, within the probe's
// own limit on the clock of `clock`.
ServerCapabilities probe_capabilities(WhoisTransport& transport, const WhoisServer& server,
                                      const VerboseLog& log,
                                      const MonotonicClock& clock = steady_time());

}  // namespace regscope
