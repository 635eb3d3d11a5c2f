// The --json document on the shapes that make field gathering work hard:
// one field with many distinct values (a WHOIS answer of name-server lines,
// an RDAP record of statuses and of name servers), and a large ordinary
// answer written out whole. Time should grow with the answer, not with its
// square.

#include <benchmark/benchmark.h>

#include <string>

#include "fields/json_document.hpp"
#include "support/bench_inputs.hpp"

namespace regscope {
namespace {

std::string whois_nameservers(int count) {
  std::string answer = "Domain Name: EXAMPLE.COM\n";
  for (int i = 0; i < count; ++i) {
    answer += "Name Server: ns" + std::to_string(i) + ".example.net\n";
  }
  return answer;
}

std::string rdap_statuses(int count) {
  std::string answer = R"({"objectClassName": "domain", "ldhName": "example.com", "status": [)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) answer += ',';
    answer += "\"status " + std::to_string(i) + "\"";
  }
  return answer + "]}";
}

std::string rdap_nameservers(int count) {
  std::string answer =
      R"({"objectClassName": "domain", "ldhName": "example.com", "nameservers": [)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) answer += ',';
    answer += R"({"objectClassName": "nameserver", "ldhName": "ns)" + std::to_string(i) +
              R"(.example.net"})";
  }
  return answer + "]}";
}

void BM_JsonWhoisNameservers(benchmark::State& state) {
  const std::string answer = whois_nameservers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
    document.add_whois_answer("192.0.2.1:43", "registry", std::string(answer));
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonWhoisNameservers)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond);

void BM_JsonRdapStatuses(benchmark::State& state) {
  const std::string answer = rdap_statuses(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
    document.add_rdap_body("https://rdap.example/domain/example.com", "registry", answer);
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonRdapStatuses)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_JsonRdapNameservers(benchmark::State& state) {
  const std::string answer = rdap_nameservers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JsonDocument document("example.com", std::nullopt, "rdap", ObjectKind::Domain);
    document.add_rdap_body("https://rdap.example/domain/example.com", "registry", answer);
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonRdapNameservers)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Many paragraphs of other objects, each with a date that is not the
// domain's, and many records of the queried name: the shapes that make
// the domain's own lines and records costly to find.
std::string whois_paragraphs(int count) {
  std::string answer = "domain: example.com\nregistered: sometime\n\n";
  for (int i = 0; i < count; ++i) {
    answer += "contact: C" + std::to_string(i) + "\ncreated: 2001-01-01\n\n";
  }
  return answer;
}

std::string whois_records(int count) {
  std::string answer;
  for (int i = 0; i < count; ++i) {
    answer += "Domain Name: example.com\nRegistrar: R" + std::to_string(i) + "\nName Server: ns" +
              std::to_string(i) + ".example.net\n\n";
  }
  return answer;
}

void BM_JsonWhoisParagraphs(benchmark::State& state) {
  const std::string answer = whois_paragraphs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
    document.add_whois_answer("192.0.2.1:43", "registry", std::string(answer));
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonWhoisParagraphs)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_JsonWhoisRecords(benchmark::State& state) {
  const std::string answer = whois_records(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JsonDocument document("example.com", std::nullopt, "whois", ObjectKind::Domain);
    document.add_whois_answer("192.0.2.1:43", "registry", std::string(answer));
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonWhoisRecords)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// An ordinary large answer: the fields of its first MiB, and the whole
// text written into the document.
void BM_JsonWhoisLargeAnswer(benchmark::State& state) {
  const std::string answer = test_support::bench_input(
      "ripe-unique", static_cast<size_t>(state.range(0)) * test_support::MIB);
  for (auto _ : state) {
    JsonDocument document("192.0.2.1", std::nullopt, "whois", ObjectKind::Network);
    document.add_whois_answer("192.0.2.1:43", "registry", std::string(answer));
    benchmark::DoNotOptimize(document.text());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_JsonWhoisLargeAnswer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace regscope
