#pragma once

// Host names to addresses, within a deadline. The C library's resolver
// (getaddrinfo) is the one users configure, /etc/hosts, nsswitch and
// resolv.conf alike, and the one libcurl uses for RDAP, but it blocks for
// as long as its own time-outs say: a resolver that drops queries holds it
// for ten seconds and more, one that trickles its answer for a minute. So
// it runs on a thread of its own, and a lookup whose deadline passes stops
// waiting for it and leaves it to finish alone, its answer dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/socket_address.hpp"
#include "text/deadline.hpp"
#include "text/result.hpp"

namespace regscope {

// The failure of a name that has no address yet when `deadline` passes.
Error resolution_timed_out(std::string_view host, const LookupDeadline& deadline);

// getaddrinfo for stream sockets of any family, blocking: the addresses of
// `host` in the resolver's order, with port 0. A failure says, in its
// cause, "no address for HOST (REASON)".
Result<std::vector<SocketAddress>> system_name_lookup(const std::string& host);

class Resolver {
 public:
  virtual ~Resolver() = default;
  // The addresses of `host`, each with `port`, or a failure, by `deadline`.
  virtual Result<std::vector<SocketAddress>> resolve(const std::string& host, uint16_t port,
                                                     const LookupDeadline& deadline) = 0;
};

// The most lookups of names that may be running at once, most of them
// left behind by deadlines that passed: past it, a resolver that answers
// nothing is not given another thread.
inline constexpr size_t MAX_RUNNING_NAME_LOOKUPS = 8;

// Runs a blocking lookup on a thread of its own and waits for it until the
// deadline (on the deadline's clock). A name asked again while its lookup
// still runs waits for that one instead of starting another.
class ThreadedResolver : public Resolver {
 public:
  using Lookup = std::function<Result<std::vector<SocketAddress>>(const std::string& host)>;

  explicit ThreadedResolver(Lookup lookup = system_name_lookup,
                            size_t max_running = MAX_RUNNING_NAME_LOOKUPS);
  ~ThreadedResolver() override;
  ThreadedResolver(const ThreadedResolver&) = delete;
  ThreadedResolver& operator=(const ThreadedResolver&) = delete;

  Result<std::vector<SocketAddress>> resolve(const std::string& host, uint16_t port,
                                             const LookupDeadline& deadline) override;

  // Lookups started and not finished, whether anyone still waits for them.
  size_t running() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The resolver of the process: a ThreadedResolver over getaddrinfo,
// unless a ScopedNameResolver stands in.
Resolver& name_resolver();

// While it lives, the process resolves names with `resolver`: tests use
// it to play resolvers that are slow, silent or half broken.
class ScopedNameResolver {
 public:
  explicit ScopedNameResolver(Resolver& resolver);
  ~ScopedNameResolver();
  ScopedNameResolver(const ScopedNameResolver&) = delete;
  ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;

 private:
  Resolver* previous_;
};

}  // namespace regscope
