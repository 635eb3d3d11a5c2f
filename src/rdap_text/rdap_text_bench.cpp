/*
 * Measures how fast a large IP network answer becomes text, from the raw JSON to the finished
 * string. The answer is put together from numbered contacts before timing starts, and each
 * iteration then reads and converts the same string anew.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "rdap/rdap_answer.hpp"
#include "rdap_text/rdap_text.hpp"

namespace regscope {
namespace {

constexpr size_t ANSWER_BYTES = size_t{1} << 20;

// One contact as the regional registries write them: a vCard with name,
// kind, address label, telephone, fax and e-mail, roles, a remark and
// events.
std::string entity(int i) {
  // The number goes into the handle, name, address, extension and e-mail, so that no two contacts
  // are the same.
  const std::string n = std::to_string(i);
  return R"({"objectClassName": "entity", "handle": "EXAMPLE)" + n +
         R"(-RIR", "roles": ["technical", "administrative"],
    "vcardArray": ["vcard", [["version", {}, "text", "4.0"],
      ["fn", {}, "text", "Example Contact )" +
         n + R"("], ["kind", {}, "text", "individual"],
      ["org", {}, "text", "Example Organisation"],
      ["adr", {"label": "Suite )" +
         n + R"(\n4321 Example Street\nExample City\nEX 12345\nExampleland"}, "text",
       ["", "", "", "", "", "", ""]],
      ["tel", {"type": ["work", "voice"]}, "uri", "tel:+1-555-555-0100;ext=)" +
         n + R"("],
      ["tel", {"type": ["work", "fax"]}, "uri", "tel:+1-555-555-0199"],
      ["email", {"type": "work"}, "text", "contact)" +
         n + R"(@example.net"]]],
    "remarks": [{"title": "Contact", "description": ["Reachable on working days."]}],
    "events": [{"eventAction": "last changed", "eventDate": "2024-01-01T00:00:00Z"}]})";
}

// An IP network answer of about 1 MiB, most of it entities.
std::string large_answer() {
  std::string json = R"({"objectClassName": "ip network", "handle": "NET-192-0-2-0-1",
    "startAddress": "192.0.2.0", "endAddress": "192.0.2.255", "ipVersion": "v4",
    "name": "EXAMPLE-NET", "type": "DIRECT ALLOCATION", "country": "AU",
    "cidr0_cidrs": [{"v4prefix": "192.0.2.0", "length": 24}], "status": ["active"],
    "entities": [)";
  // The size is tested before each contact is added, so the answer ends a little over
  // ANSWER_BYTES, by at most one contact, its comma and the closing part.
  for (int i = 0; json.size() < ANSWER_BYTES; ++i) {
    if (i > 0) json += ",";
    json += entity(i);
  }
  json += R"(], "notices": [{"title": "Terms", "description": ["Example terms."]}]})";
  return json;
}

// The whole conversion of an answer: JSON parsing and the text.
void BM_ConvertRdapAnswer(benchmark::State& state) {
  const std::string answer = large_answer();
  for (auto _ : state) {
    auto read = read_rdap_answer(answer, "https://rdap.db.ripe.net/ip/192.0.2.1");
    if (!read.ok()) {
      state.SkipWithError("the benchmark's answer did not convert");
      // SkipWithError() does not leave the loop by itself, and read.value() must not be reached
      // after a failure.
      break;
    }
    std::string text = rdap_text(read.value().document, read.value().object_class, read.value().url,
                                 read.value().registry);
    // Keeps the compiler from dropping a text that nothing else uses.
    benchmark::DoNotOptimize(text);
  }
  // Counts the JSON read, not the text written, so the reported rate is input bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(BM_ConvertRdapAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace regscope
