/*
 * Turns host names into socket addresses by running a blocking lookup on a detached thread and
 * waiting for it no longer than the caller's deadline. Callers that ask for the same host share
 * one running lookup through a map under a mutex; the thread stores its result, removes its entry
 * and wakes the waiters, and each caller puts its own port into its own copy. The resolver in
 * force is a single process-wide pointer, which a ScopedNameResolver swaps for its lifetime.
 */
#include "protocol/name_resolution.hpp"

#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace regscope {
namespace {

using Addresses = std::vector<SocketAddress>;

std::string no_address(std::string_view host, std::string_view reason) {
  return "no address for " + std::string(host) + " (" + std::string(reason) + ")";
}

// What getaddrinfo's failure means to a user, and whether the server can
// be said to be out of reach (its name leads nowhere) or this machine failed.
Error lookup_failure(const std::string& host, int status, int error_number) {
  // For EAI_SYSTEM the real cause is in errno, which the caller passes in; the other codes have
  // their text from gai_strerror.
  const std::string text =
      status == EAI_SYSTEM ? std::strerror(error_number) : gai_strerror(status);
  switch (status) {
    case EAI_NONAME:
      return Error{text, no_address(host, "name not known"), ErrorKind::Unreachable};
    case EAI_NODATA:
      return Error{text, no_address(host, "the name has no address"), ErrorKind::Unreachable};
    case EAI_ADDRFAMILY:
      return Error{text, no_address(host, "no address of a usable family"), ErrorKind::Unreachable};
    case EAI_AGAIN:
      return Error{text, no_address(host, "the resolver gave no answer"), ErrorKind::Unreachable};
    case EAI_FAIL:
      return Error{text, no_address(host, "the resolver failed"), ErrorKind::Unreachable};
    default:
      return Error{text, no_address(host, text), ErrorKind::Local};
  }
}

void set_port(SocketAddress& address, uint16_t port) {
  if (address.storage.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in*>(&address.storage)->sin_port = htons(port);
  } else if (address.storage.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&address.storage)->sin6_port = htons(port);
  }
}

// Returns the pointer itself by reference, so that ScopedNameResolver can replace it and put it
// back.
Resolver*& current_resolver() {
  // Never destroyed: lookups left running may outlive everything else.
  static Resolver* const system = new ThreadedResolver();
  static Resolver* current = system;
  return current;
}

}  // namespace

Error resolution_timed_out(std::string_view host, const LookupDeadline& deadline) {
  return Error{"Name resolution timed out",
               no_address(host, "no answer within " + duration_text(deadline.bound())),
               ErrorKind::TimedOut};
}

Result<Addresses> system_name_lookup(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // No service is given, so the ports come back as zero and resolve() fills them in.
  if (const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found); status != 0) {
    return lookup_failure(host, status, errno);
  }
  Addresses addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = static_cast<socklen_t>(entry->ai_addrlen);
    addresses.push_back(address);
  }
  freeaddrinfo(found);
  // Reached when getaddrinfo succeeded but every entry was skipped above, so success always
  // carries at least one address.
  if (addresses.empty()) {
    return Error{"No address associated with hostname", no_address(host, "the name has no address"),
                 ErrorKind::Unreachable};
  }
  return addresses;
}

// What the resolver and its threads share; it lives as long as the last of
// them.
struct ThreadedResolver::Shared {
  struct Pending {
    // Empty while the lookup runs; its being set is what the waiters wait for.
    std::optional<Result<Addresses>> result;
  };

  Lookup lookup;
  size_t max_running = 0;
  std::mutex mutex;
  std::condition_variable changed;
  // An entry exists only while its thread is running, so the size of the map is what max_running
  // limits.
  std::map<std::string, std::shared_ptr<Pending>> running;  // by host name
};

ThreadedResolver::ThreadedResolver(Lookup lookup, size_t max_running)
    : shared_(std::make_shared<Shared>()) {
  shared_->lookup = std::move(lookup);
  shared_->max_running = max_running;
}

ThreadedResolver::~ThreadedResolver() = default;

size_t ThreadedResolver::running() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->running.size();
}

Result<Addresses> ThreadedResolver::resolve(const std::string& host, uint16_t port,
                                            const LookupDeadline& deadline) {
  // No thread for a lookup that could not be waited for.
  if (deadline.passed()) return resolution_timed_out(host, deadline);
  // Held from the search of the map until the wait below. A thread that finishes at once must
  // therefore wait to record its result until its entry is in the map; otherwise it would find
  // nothing to erase and the entry would stay for good.
  std::unique_lock lock(shared_->mutex);
  std::shared_ptr<Shared::Pending> pending;
  if (auto found = shared_->running.find(host); found != shared_->running.end()) {
    pending = found->second;
  } else {
    // Only a new name is refused: with a limit of 2 and two names pending, a third fails at once,
    // while a repeat of either joins the lookup already running.
    if (shared_->running.size() >= shared_->max_running) {
      return Error{
          "Too many name lookups are running",
          no_address(host, "the resolver has not answered " +
                               std::to_string(shared_->running.size()) + " earlier lookups"),
          ErrorKind::Unreachable};
    }
    pending = std::make_shared<Shared::Pending>();
    try {
      // The thread holds what it needs: it may outlive this call, the
      // resolver and the lookup that started it.
      std::thread([shared = shared_, host, pending] {
        // Runs without the mutex, so a slow name does not hold up lookups of others.
        Result<Addresses> result = shared->lookup(host);
        const std::lock_guard guard(shared->mutex);
        pending->result = std::move(result);
        // Erases the entry only if it is this thread's own lookup.
        if (auto entry = shared->running.find(host);
            entry != shared->running.end() && entry->second == pending) {
          shared->running.erase(entry);
        }
        shared->changed.notify_all();
      }).detach();
    } catch (const std::system_error& error) {
      return Error{"Cannot start a name lookup",
                   no_address(host, std::string("cannot start a thread: ") + error.what()),
                   ErrorKind::Local};
    }
    // Added after the thread has started, so a failed start leaves no entry that later callers
    // would wait on in vain.
    shared_->running.emplace(host, pending);
  }
  const bool answered = deadline.clock().wait_until(lock, shared_->changed, deadline.at(),
                                                    [&] { return pending->result.has_value(); });
  // The thread is left running and its entry stays, so a later call for the host joins it instead
  // of starting another.
  if (!answered) return resolution_timed_out(host, deadline);
  // A copy, since other waiters may read the same result; ports set below then stay this caller's
  // own.
  Result<Addresses> result = *pending->result;
  lock.unlock();
  if (!result) return result;
  for (SocketAddress& address : result.value()) set_port(address, port);
  return result;
}

Resolver& name_resolver() {
  return *current_resolver();
}

// Keeps only the address of `resolver`, which must outlive this object. Nested scopes have to end
// in reverse order for the right one to be restored.
ScopedNameResolver::ScopedNameResolver(Resolver& resolver)
    : previous_(std::exchange(current_resolver(), &resolver)) {}

ScopedNameResolver::~ScopedNameResolver() {
  current_resolver() = previous_;
}

}  // namespace regscope
