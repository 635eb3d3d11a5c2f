#pragma once

// A resolver for tests that answers from a table of names, each after the
// time the test gives it on a TestClock, with nothing on the network. A
// name that would take longer than its deadline fails there, as the
// process's resolver does.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "protocol/name_resolution.hpp"
#include "support/test_clock.hpp"

namespace regscope::test_support {

class FakeResolver : public Resolver {
 public:
  explicit FakeResolver(TestClock& clock) : clock_(clock) {}

  // `name` resolves to the IPv4 `address` after `delay`.
  void add(const std::string& name, const std::string& address,
           std::chrono::milliseconds delay = {}) {
    names_[name] = {address, delay};
  }

  Result<std::vector<SocketAddress>> resolve(const std::string& host, uint16_t port,
                                             const LookupDeadline& deadline) override {
    asked.push_back(host);
    const auto found = names_.find(host);
    if (found == names_.end()) {
      return Error{"Name or service not known", "no address for " + host + " (name not known)",
                   ErrorKind::Unreachable};
    }
    if (found->second.delay >= deadline.left()) {
      clock_.skip(deadline.left());
      return resolution_timed_out(host, deadline);
    }
    clock_.skip(found->second.delay);
    SocketAddress address;
    auto& v4 = reinterpret_cast<sockaddr_in&>(address.storage);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    inet_pton(AF_INET, found->second.address.c_str(), &v4.sin_addr);
    address.length = sizeof v4;
    return std::vector<SocketAddress>{address};
  }

  std::vector<std::string> asked;  // every name, in order

 private:
  struct Entry {
    std::string address;
    std::chrono::milliseconds delay;
  };
  TestClock& clock_;
  std::map<std::string, Entry> names_;
};

}  // namespace regscope::test_support
