#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "protocol/tcp_stream.hpp"
#include "protocol/whois_query.hpp"
#include "protocol/whois_transport.hpp"
#include "support/bench_inputs.hpp"

namespace regscope {
namespace {

// A loopback listener on a port of the kernel's choosing that sends `answer`
// to each connection and closes it.
class Sender {
 public:
  explicit Sender(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Sender() { ::close(fd_); }

  // Serves one connection on a thread of its own.
  std::thread serve_one() const {
    return std::thread([this] {
      const int connection = ::accept(fd_, nullptr, nullptr);
      std::string_view rest = answer_;
      while (!rest.empty()) {
        const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) break;
        rest.remove_prefix(static_cast<size_t>(sent));
      }
      ::close(connection);
    });
  }

  uint16_t port() const { return port_; }

 private:
  std::string answer_;
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Reading a whole RIPE-style answer of state.range(0) bytes over loopback
// TCP.
void BM_ReadToEnd(benchmark::State& state) {
  const std::string answer = test_support::ripe_answer(static_cast<size_t>(state.range(0)));
  const Sender sender(answer);
  for (auto _ : state) {
    std::thread server = sender.serve_one();
    auto stream = direct_transport().connect("127.0.0.1", sender.port(),
                                             LookupDeadline::after(HOST_CONNECT_BUDGET), {});
    // The read as the exchange does it: the bytes, then the UTF-8 check.
    auto text = answer_text(std::move(stream.value().read_to_end()).value(), "bench.test", {});
    benchmark::DoNotOptimize(text.ok());
    server.join();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_ReadToEnd)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace regscope
