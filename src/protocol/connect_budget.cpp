/*
 * Charges the time of each resolve or connect to one host's shared budget. The public methods wrap
 * a transport call in a step, and spend() runs it under the tighter of budget and lookup deadline,
 * deducts the time taken and decides which limit a timeout is blamed on.
 */
#include "protocol/connect_budget.hpp"

#include <algorithm>

namespace regscope {

template <typename T, typename Step>
Result<T> ConnectBudget::spend(const LookupDeadline& deadline, Step&& step) {
  const MonotonicClock& clock = deadline.clock();
  const SteadyTime started = clock.now();
  Result<T> done = step(deadline.within(left_, total_));
  // Failed steps are charged too. With 10 s left, a step of 1000.4 ms leaves 8999.6 ms; one that
  // returns late leaves zero, not a negative time.
  left_ = std::max(left_ - (clock.now() - started), SteadyTime::duration::zero());
  // Tests the caller's deadline, not the narrowed one the step was given.
  if (!done && done.error().kind == ErrorKind::TimedOut && !deadline.passed()) {
    // The host had all its time and was not reached: another road may
    // serve the query.
    Error unreachable = done.error();
    unreachable.kind = ErrorKind::Unreachable;
    return unreachable;
  }
  return done;
}

Result<TcpStream> ConnectBudget::connect(std::string_view host, uint16_t port,
                                         const LookupDeadline& deadline, const VerboseLog& log) {
  return spend<TcpStream>(deadline, [&](const LookupDeadline& stop) {
    return transport_->connect(host, port, stop, log);
  });
}

Result<TcpStream> ConnectBudget::connect(const std::vector<SocketAddress>& addresses,
                                         const LookupDeadline& deadline) {
  return spend<TcpStream>(
      deadline, [&](const LookupDeadline& stop) { return transport_->connect(addresses, stop); });
}

Result<std::vector<SocketAddress>> ConnectBudget::resolve(std::string_view host, uint16_t port,
                                                          const LookupDeadline& deadline) {
  return spend<std::vector<SocketAddress>>(
      deadline, [&](const LookupDeadline& stop) { return transport_->resolve(host, port, stop); });
}

}  // namespace regscope
