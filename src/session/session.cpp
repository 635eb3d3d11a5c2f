/*
 * Builds what the lookups of a run share and hands it out, a service given by the caller taking
 * the place of the system's. The memory of servers and the HTTP client are made on first request.
 * The destructor writes the memory back through the folder opened at construction.
 */
#include "session/session.hpp"

#include "rdap/curl_http_client.hpp"

namespace regscope {

Session::Session(SessionSettings settings, const EnvLookup& env, SessionServices services)
    : settings_(std::move(settings)),
      clock_(services.clock ? services.clock : &steady_time()),
      wall_clock_(services.wall_clock ? std::move(services.wall_clock) : system_time_now),
      transport_(services.whois_transport),
      http_(services.http) {
  if (settings_.use_cache) cache_ = CacheFolder::open(env);
  if (!transport_) {
    own_transport_ = std::make_unique<SystemTransport>(settings_.routes.whois);
    transport_ = own_transport_.get();
  }
}

Session::~Session() {
  // `memory_` stays empty when no lookup asked for it, so such a run writes nothing.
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
  if (!cache_) return nullptr;
  // Threads that arrive during the load wait here, so the dereference below finds the memory
  // filled.
  std::call_once(memory_loaded_,
                 [&] { memory_.emplace(load_server_memory(*cache_), wall_clock_()); });
  return &*memory_;
}

HttpClient& Session::http() {
  if (!http_) {
    own_http_ = make_http_client();
    http_ = own_http_.get();
  }
  return *http_;
}

std::unique_ptr<HttpClient> Session::make_http_client() const {
  return std::make_unique<CurlHttpClient>(settings_.user_agent, settings_.routes.rdap);
}

}  // namespace regscope
