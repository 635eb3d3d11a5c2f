#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace regscope {

// What kind of failure an error is, where code must tell them apart.
enum class ErrorKind {
  Unspecified,
  ProxyUnusable,           // the proxy cannot be reached or used: no server was asked
  ProxyCannotReachServer,  // the proxy could not reach the server it was asked for
};

// An expected failure: `message` is what a user sees, `cause` the underlying
// error (a system error text, a decoder's complaint). Only the message is
// ever printed; the cause is kept for tests and debugging.
struct Error {
  std::string message;
  std::string cause;
  ErrorKind kind = ErrorKind::Unspecified;

  friend bool operator==(const Error&, const Error&) = default;
};

// Wraps `inner` in a new outer message, keeping the innermost cause text.
inline Error wrap_error(std::string message, const Error& inner) {
  return Error{std::move(message), inner.cause.empty() ? inner.message : inner.cause};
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
