#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace regscope {

// What failed, for code that must act on it; the texts are for people.
enum class ErrorKind {
  Local,                   // on this machine: a file, memory, an option, a library
  Refused,                 // the server's host refused the connection
  Unreachable,             // no connection could be made, or it was lost: no address, no
                           // route, no answer to the connection within the host's time, reset
  TimedOut,                // the lookup's time ran out, or a server stopped sending
  NotFound,                // the server has no record of the object
  RateLimited,             // the server asks us to come back later
  InvalidAnswer,           // the server answered with what cannot be read or used
  ProxyUnusable,           // the proxy cannot be reached or used: no server was asked
  ProxyCannotReachServer,  // the proxy could not reach the server it was asked for
};

// Each kind by the name a program reads (the "kind" of a --json error
// document): lower case, stable, never reworded; a new kind gets a new
// name.
struct ErrorKindName {
  ErrorKind kind;
  std::string_view name;
};
inline constexpr ErrorKindName ERROR_KIND_NAMES[] = {
    {ErrorKind::Local, "local"},
    {ErrorKind::Refused, "refused"},
    {ErrorKind::Unreachable, "unreachable"},
    {ErrorKind::TimedOut, "timed_out"},
    {ErrorKind::NotFound, "not_found"},
    {ErrorKind::RateLimited, "rate_limited"},
    {ErrorKind::InvalidAnswer, "invalid_answer"},
    {ErrorKind::ProxyUnusable, "proxy_unusable"},
    {ErrorKind::ProxyCannotReachServer, "proxy_cannot_reach_server"},
};

constexpr std::string_view error_kind_name(ErrorKind kind) {
  for (const auto& [known, name] : ERROR_KIND_NAMES) {
    if (known == kind) return name;
  }
  return "local";
}

// An expected failure: `message` is what a user sees, `cause` the underlying
// error in words a user can read ("connection refused by 192.0.2.7:43", a
// decoder's complaint). The message is what a failure prints; the verbose
// log adds the cause.
struct Error {
  std::string message;
  std::string cause;
  ErrorKind kind = ErrorKind::Local;

  friend bool operator==(const Error&, const Error&) = default;
};

// A proxy's failure: its message names the hop that failed, and stands as
// it is.
inline bool is_proxy_failure(ErrorKind kind) {
  return kind == ErrorKind::ProxyUnusable || kind == ErrorKind::ProxyCannotReachServer;
}

// Wraps `inner` in a new outer message, keeping its kind and the innermost
// cause text.
inline Error wrap_error(std::string message, const Error& inner) {
  return Error{std::move(message), inner.cause.empty() ? inner.message : inner.cause, inner.kind};
}

// A value or an Error. Expected failures travel as values; nothing throws
// across module boundaries.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(failed_);
    return error_;
  }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace regscope
