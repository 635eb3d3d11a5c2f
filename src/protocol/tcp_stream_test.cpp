/*
 * Exercises address resolution, the order in which addresses are tried, and reading a stream to
 * its end, with IP literals and local socket pairs in place of real servers. The reads that should
 * see an end of stream or a size limit use Peer, whose thread sends its bytes and closes. Those
 * about time-outs hold the other end open themselves, so that only a deadline or a receive
 * time-out can end the read.
 */
#include "protocol/tcp_stream.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace regscope {
namespace {

TEST(Resolve, LiteralsWithoutBrackets) {
  auto v4 = resolve("192.0.2.7", 43);
  ASSERT_TRUE(v4.ok());
  ASSERT_EQ(v4.value().size(), 1u);
  const auto* in4 = reinterpret_cast<const sockaddr_in*>(&v4.value()[0].storage);
  EXPECT_EQ(in4->sin_family, AF_INET);
  EXPECT_EQ(ntohs(in4->sin_port), 43);

  auto v6 = resolve("2001:db8::1", 4343);
  ASSERT_TRUE(v6.ok());
  ASSERT_FALSE(v6.value().empty());
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&v6.value()[0].storage);
  EXPECT_EQ(in6->sin6_family, AF_INET6);
  EXPECT_EQ(ntohs(in6->sin6_port), 4343);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
  EXPECT_STREQ(text, "2001:db8::1");
}

// Anything that is not AF_INET is read as IPv6; the buffer has room for either form.
std::string text_of(const SocketAddress& address) {
  char text[INET6_ADDRSTRLEN];
  if (address.storage.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr, text,
              sizeof text);
  } else {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address.storage)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

TEST(InterleaveFamilies, AlternatesStartingWithTheFirstFamily) {
  struct Case {
    std::vector<std::string> resolved;
    std::vector<std::string> tried;
  };
  const Case cases[] = {
      {{}, {}},
      {{"192.0.2.1"}, {"192.0.2.1"}},
      {{"2001:db8::1", "2001:db8::2", "192.0.2.1", "192.0.2.2"},
       {"2001:db8::1", "192.0.2.1", "2001:db8::2", "192.0.2.2"}},
      {{"192.0.2.1", "2001:db8::1", "2001:db8::2", "2001:db8::3"},
       {"192.0.2.1", "2001:db8::1", "2001:db8::2", "2001:db8::3"}},
      {{"192.0.2.1", "192.0.2.2", "192.0.2.3", "2001:db8::1"},
       {"192.0.2.1", "2001:db8::1", "192.0.2.2", "192.0.2.3"}},
  };
  for (const auto& c : cases) {
    std::vector<SocketAddress> addresses;
    for (const auto& host : c.resolved) addresses.push_back(numeric_address(host, 43).value());
    std::vector<std::string> tried;
    for (const auto& address : interleave_families(addresses)) tried.push_back(text_of(address));
    EXPECT_EQ(tried, c.tried);
  }
}

// The reading end of a socket pair whose other end sends `bytes`, then
// closes, on a thread of its own.
class Peer {
 public:
  explicit Peer(std::string bytes) {
    int ends[2];
    // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    reader_ = TcpStream(ends[0]);
    // The thread owns its end and its own copy of the bytes. Sending from the test's thread could
    // block for good once the socket buffer is full, since nothing would be reading yet.
    writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
      std::string_view rest = bytes;
      while (!rest.empty()) {
        // Without MSG_NOSIGNAL, a reader that closed early would end the whole test program with
        // SIGPIPE; with it, send fails and the loop stops.
        const ssize_t sent = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) break;
        rest.remove_prefix(static_cast<size_t>(sent));
      }
      // This close is the end of stream that read_to_end waits for.
      close(fd);
    });
  }
  // The reader goes first: a writer with more to send waits for it.
  ~Peer() {
    reader_ = TcpStream();
    // Destroying a thread that is still joinable ends the program, so this join must run even when
    // an ASSERT leaves the test early.
    writer_.join();
  }
  TcpStream& reader() { return reader_; }

 private:
  TcpStream reader_;
  std::thread writer_;
};

TEST(ReadToEnd, ALargeAnswerArrivesWhole) {
  // Past the first reservation and many read steps, with an odd length.
  std::string bytes;
  for (int i = 0; bytes.size() < (3u << 20); ++i) bytes += "line " + std::to_string(i) + "\n";
  // A byte that is never valid in UTF-8: the read must return it untouched.
  bytes += "\xff";
  Peer peer(bytes);
  auto read = peer.reader().read_to_end();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), bytes);
}

TEST(ReadToEnd, TheLimitIsInclusive) {
  struct Case {
    size_t size;
    bool ok;
  };
  // An empty answer is a success, 100 bytes just fit and 101 are one too many. With 300000 the
  // writer can still be blocked in send when the read gives up.
  for (const Case c : {Case{0, true}, Case{100, true}, Case{101, false}, Case{300000, false}}) {
    Peer peer(std::string(c.size, 'x'));
    auto read = peer.reader().read_to_end(100);
    ASSERT_EQ(read.ok(), c.ok) << c.size;
    if (c.ok) {
      EXPECT_EQ(read.value(), std::string(c.size, 'x'));
    } else {
      EXPECT_EQ(read.error().cause, "the answer is larger than 100 bytes");
    }
  }
}

TEST(ReadToEnd, EndsAtTheDeadline) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  TcpStream reader(ends[0]);
  // Stays open until the test ends, so the reader gets "partial" but no end of stream; bytes
  // already received do not turn the time-out into a success.
  TcpStream silent(ends[1]);
  ASSERT_TRUE(silent.write_all("partial").ok());
  auto read =
      reader.read_to_end(MAX_ANSWER_BYTES, LookupDeadline::after(std::chrono::milliseconds(50)));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "Connection timed out");
}

TEST(ReadToEnd, ADeadlineKeepsTheTimeOutOfEachReceive) {
  // The deadline is far; the peer falls silent after a few bytes.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  TcpStream reader(ends[0]);
  TcpStream silent(ends[1]);
  ASSERT_TRUE(silent.write_all("partial").ok());
  ASSERT_TRUE(reader.set_read_timeout(std::chrono::milliseconds(50)).ok());
  auto read = reader.read_to_end(MAX_ANSWER_BYTES, LookupDeadline::after(std::chrono::seconds(60)));
  ASSERT_FALSE(read.ok());
  // The system's text for EAGAIN, which shows that the 50 ms receive time-out ended the read and
  // not the 60 s deadline.
  EXPECT_EQ(read.error().message, "Resource temporarily unavailable");
}

TEST(ReadToEnd, ATrickleEndsAtTheDeadline) {
  // A byte every 10 ms, each well within the time-out of a receive, for
  // as long as the reader stays.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  TcpStream reader(ends[0]);
  std::thread trickle([fd = ends[1]] {
    while (send(fd, "x", 1, MSG_NOSIGNAL) == 1) usleep(10000);
    close(fd);
  });
  ASSERT_TRUE(reader.set_read_timeout(std::chrono::seconds(10)).ok());
  // A byte comes about every 10 ms, so the 10 s receive time-out never runs out; only the 200 ms
  // bound on the whole read can end it.
  auto read =
      reader.read_to_end(MAX_ANSWER_BYTES, LookupDeadline::after(std::chrono::milliseconds(200)));
  // Closing the reader makes the next send fail, which ends the trickle's loop; joining before
  // this would wait forever.
  reader = TcpStream();
  trickle.join();
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "Connection timed out");
}

// Only the message is checked here, not the kind of the error.
TEST(ConnectAddresses, NoAddressesIsAnInvalidInput) {
  auto stream = connect_addresses({});
  ASSERT_FALSE(stream.ok());
  EXPECT_EQ(stream.error().message, "could not resolve to any addresses");
}

}  // namespace
}  // namespace regscope
