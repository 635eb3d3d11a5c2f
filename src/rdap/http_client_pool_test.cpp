/*
 * Checks which client serves each request, by pooling numbered clients that sign their answers.
 * The clients of a test share one Clients record, which hands out the numbers and can hold
 * requests back until several are under way. Each test declares that record before its pool,
 * because the pool's maker and its clients refer to it.
 */
#include "rdap/http_client_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace regscope {
namespace {

// A client that says which client it is; when told to, each request
// waits until `together` requests are under way at once.
struct Clients {
  // Atomic because the pool makes clients outside its lock, so two threads can count here at once.
  std::atomic<int> made = 0;
  std::mutex mutex;
  std::condition_variable all_in;
  int inside = 0;
  int together = 1;
};

class NumberedClient : public HttpClient {
 public:
  NumberedClient(Clients& clients) : clients_(clients), number_(++clients.made) {}
  Result<HttpResponse> get(const std::string& url, const LookupDeadline&) override {
    std::unique_lock lock(clients_.mutex);
    ++clients_.inside;
    clients_.all_in.notify_all();
    // The count of requests inside is not taken down again: with `together` at 2 the first request
    // waits for the second, and later ones pass at once.
    clients_.all_in.wait(lock, [&] { return clients_.inside >= clients_.together; });
    return HttpResponse{200, url + " by " + std::to_string(number_)};
  }

 private:
  Clients& clients_;
  int number_;
};

const LookupDeadline NO_HURRY = LookupDeadline::after(std::chrono::seconds(60));

TEST(HttpClientPool, EachHostKeepsItsClientFromOneRequestToTheNext) {
  Clients clients;
  HttpClientPool pool([&] { return std::make_unique<NumberedClient>(clients); });
  const auto body = [&](const std::string& url) { return pool.get(url, NO_HURRY).value().body; };
  EXPECT_EQ(body("https://rdap.a.example/domain/x"), "https://rdap.a.example/domain/x by 1");
  EXPECT_EQ(body("https://rdap.b.example/domain/y"), "https://rdap.b.example/domain/y by 2");
  EXPECT_EQ(body("https://rdap.a.example/domain/z"), "https://rdap.a.example/domain/z by 1");
  // Another port or scheme is another connection.
  EXPECT_EQ(body("https://rdap.a.example:8443/domain/x"),
            "https://rdap.a.example:8443/domain/x by 3");
  EXPECT_EQ(body("http://rdap.a.example/domain/x"), "http://rdap.a.example/domain/x by 4");
  EXPECT_EQ(pool.clients_made(), 4u);
}

TEST(HttpClientPool, RequestsToOneHostAtOnceEachHaveAClient) {
  Clients clients;
  // Neither request can finish, and give its client back, before the other has borrowed one, so
  // two clients are made however the threads are scheduled.
  clients.together = 2;
  HttpClientPool pool([&] { return std::make_unique<NumberedClient>(clients); });
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&] { EXPECT_TRUE(pool.get("https://rdap.a.example/x", NO_HURRY)); });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(pool.clients_made(), 2u);
  // Both are kept: later requests take them in turn, making none.
  clients.together = 1;
  EXPECT_TRUE(pool.get("https://rdap.a.example/y", NO_HURRY));
  EXPECT_EQ(pool.clients_made(), 2u);
}

TEST(HttpClientPool, TheClientIdleLongestGoesPastTheBound) {
  Clients clients;
  HttpClientPool pool([&] { return std::make_unique<NumberedClient>(clients); }, 2);
  for (const char* host : {"a", "b", "c"}) {
    EXPECT_TRUE(pool.get(std::string("https://") + host + ".example/", NO_HURRY));
  }
  // Giving back client 3 dropped client 1 and left 3 and 2 idle. The hosts still kept are asked
  // first, since asking a would push one of them out; a then gets a new client, number 4.
  EXPECT_EQ(pool.get("https://c.example/", NO_HURRY).value().body, "https://c.example/ by 3");
  EXPECT_EQ(pool.get("https://b.example/", NO_HURRY).value().body, "https://b.example/ by 2");
  EXPECT_EQ(pool.get("https://a.example/", NO_HURRY).value().body, "https://a.example/ by 4");
}

}  // namespace
}  // namespace regscope
