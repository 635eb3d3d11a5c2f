#pragma once

// What every lookup of a run shares, made once by main: the cache folder
// (opened once), the memory of servers (loaded when a lookup first needs
// it, saved once when the session ends), the HTTP client of the RDAP road
// (one, so that connections to an RDAP host are kept alive from one
// request, and one lookup, to the next), the WHOIS transport, the clocks,
// and the deadline of each lookup. Tests give their own clock, transport
// and client (SessionServices).
//
// Threads. Lookups of one session may run on several threads at once:
// - clock(), wall_clock(), lookup_deadline(), cache(), routes() and
//   whois_transport() may be used from any thread: the system's transport
//   keeps nothing but its route, and the process's resolver runs each name
//   on a thread of its own;
// - server_memory() is loaded once, whichever thread asks first, and
//   guards its entries with a mutex of its own;
// - the cache folder's files are each read whole and written whole under
//   the folder's lock (flock), so lookups and runs that write at once lose
//   nothing;
// - http() is one client, a libcurl easy handle, which serves one request
//   at a time and must not be shared between threads: lookups on worker
//   threads each take a client of their own from make_http_client() (a
//   curl share handle with CURL_LOCK_DATA_CONNECT would let those share
//   their connections too).

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cache/cache_folder.hpp"
#include "protocol/proxy_route.hpp"
#include "protocol/whois_transport.hpp"
#include "rdap/http_client.hpp"
#include "text/deadline.hpp"
#include "text/environment.hpp"
#include "whois/query_run.hpp"
#include "whois/server_memory.hpp"

namespace regscope {

// What a run chose for all of its lookups.
struct SessionSettings {
  std::chrono::milliseconds lookup_timeout = DEFAULT_LOOKUP_TIMEOUT;  // each lookup's, in all
  bool use_cache = true;  // false: neither read nor write the cache folder
  ProxyRoutes routes;     // how each road's connections reach their servers
  std::string user_agent;
};

// What tests give instead of the system's; each left empty is the system's.
struct SessionServices {
  const MonotonicClock* clock = nullptr;
  WallClock wall_clock;
  WhoisTransport* whois_transport = nullptr;
  HttpClient* http = nullptr;
};

class Session {
 public:
  // Opens the cache folder that `env` names, unless the settings say not
  // to; nothing else is done before a lookup needs it.
  Session(SessionSettings settings, const EnvLookup& env, SessionServices services = {});
  // Writes back what the lookups learnt of servers, when they learnt
  // anything; a write that fails only means the next run asks again.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const MonotonicClock& clock() const { return *clock_; }
  const WallClock& wall_clock() const { return wall_clock_; }
  const ProxyRoutes& routes() const { return settings_.routes; }

  // The deadline of a lookup that starts now: every step of either road
  // takes what is left of it.
  LookupDeadline lookup_deadline() const;

  // None with --no-cache, or when the folder cannot be had or is not safe.
  const CacheFolder* cache() const { return cache_ ? &*cache_ : nullptr; }

  // The memory of servers, loaded from the cache folder the first time it
  // is asked for; none without a cache folder.
  RunMemory* server_memory();

  // The way every WHOIS connection goes, through the WHOIS road's proxy.
  WhoisTransport& whois_transport() { return *transport_; }

  // The RDAP road's client, made the first time it is asked for (libcurl
  // is opened then), through the RDAP road's proxy.
  HttpClient& http();

  // Another client like http()'s, for a thread of its own.
  std::unique_ptr<HttpClient> make_http_client() const;

 private:
  SessionSettings settings_;
  const MonotonicClock* clock_;
  WallClock wall_clock_;
  std::optional<CacheFolder> cache_;
  std::once_flag memory_loaded_;
  std::optional<RunMemory> memory_;
  std::unique_ptr<WhoisTransport> own_transport_;
  WhoisTransport* transport_;
  std::unique_ptr<HttpClient> own_http_;
  HttpClient* http_;
};

}  // namespace regscope
