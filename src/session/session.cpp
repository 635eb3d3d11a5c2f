#include "session/session.hpp"

#include "rdap/curl_http_client.hpp"
#include "rdap/http_client_pool.hpp"

namespace regscope {

Session::Session(SessionSettings settings, const EnvLookup& env, SessionServices services)
    : settings_(std::move(settings)),
      clock_(services.clock ? services.clock : &steady_time()),
      wall_clock_(services.wall_clock ? std::move(services.wall_clock) : system_time_now),
      transport_(services.whois_transport),
      http_(services.http) {
  if (settings_.use_cache) cache_ = CacheFolder::open(env);
  if (settings_.many_lookups) bootstrap_memory_ = std::make_unique<BootstrapMemory>();
  if (!transport_) {
    own_transport_ = std::make_unique<SystemTransport>(settings_.routes.whois);
    transport_ = own_transport_.get();
  }
}

Session::~Session() {
  if (!cache_ || !memory_ || !memory_->changed()) return;
  // The run's answers stand whatever becomes of this write.
  try {
    memory_->save(*cache_, wall_clock_);
  } catch (...) {
  }
}

LookupDeadline Session::lookup_deadline() const {
  return LookupDeadline::after(settings_.lookup_timeout, *clock_);
}

RunMemory* Session::server_memory() {
  // Without a folder, a run of many lookups still keeps what it learns
  // for itself; the destructor has nowhere to save it.
  if (!cache_ && !settings_.many_lookups) return nullptr;
  std::call_once(memory_loaded_, [&] {
    memory_.emplace(cache_ ? load_server_memory(*cache_) : ServerMemory(), wall_clock_());
  });
  return &*memory_;
}

HttpClient& Session::http() {
  const std::lock_guard lock(http_made_);
  if (!http_) {
    if (settings_.many_lookups) {
      own_http_ = std::make_unique<HttpClientPool>([this] { return make_http_client(); });
    } else {
      own_http_ = make_http_client();
    }
    http_ = own_http_.get();
  }
  return *http_;
}

std::optional<LookupTurns> Session::lookup_turns(const VerboseLog& log) const {
  if (!gate_) return std::nullopt;
  return LookupTurns(*gate_, log, wall_clock_);
}

std::unique_ptr<HttpClient> Session::make_http_client() const {
  return std::make_unique<CurlHttpClient>(settings_.user_agent, settings_.routes.rdap,
                                          settings_.stop);
}

}  // namespace regscope
