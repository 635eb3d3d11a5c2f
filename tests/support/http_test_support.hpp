#pragma once

// An HTTP client for tests that answers from a table of URLs and records
// what it was asked, with nothing on the network.

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fixture/http_fixture_server.hpp"
#include "rdap/http_client.hpp"
#include "support/test_clock.hpp"

namespace regscope::test_support {

class FakeHttpClient : public HttpClient {
 public:
  std::string base;  // stands for "${base}" in served bodies
  std::map<std::string, Result<HttpResponse>> answers;
  std::vector<std::string> requested;
  std::vector<std::chrono::milliseconds> time_given;  // to each request, in order
  // How long a URL takes to answer; one that would take longer than the
  // time it is given times out then, as a real client does.
  std::map<std::string, std::chrono::milliseconds> delays;
  // Where that time passes: none, in real time.
  TestClock* clock = nullptr;

  // A URL not in the table is answered 404.
  Result<HttpResponse> get(const std::string& url, const LookupDeadline& deadline) override {
    const std::chrono::milliseconds time_left = deadline.left();
    requested.push_back(url);
    time_given.push_back(time_left);
    if (auto delay = delays.find(url); delay != delays.end()) {
      const auto waited = std::min(delay->second, time_left);
      if (clock) {
        clock->skip(waited);
      } else {
        std::this_thread::sleep_for(waited);
      }
      if (delay->second > time_left) {
        return Error{"Operation timed out",
                     "no complete answer within " + duration_text(deadline.bound()),
                     ErrorKind::TimedOut};
      }
    }
    if (auto found = answers.find(url); found != answers.end()) return found->second;
    return HttpResponse{404, "", ""};
  }

  void serve(const std::string& url, const std::string& body, long status = 200) {
    answers.insert_or_assign(url, HttpResponse{status, with_base(body, base), ""});
  }
  void redirect(const std::string& url, const std::string& location, long status = 302) {
    answers.insert_or_assign(url, HttpResponse{status, "", location});
  }
};

}  // namespace regscope::test_support
