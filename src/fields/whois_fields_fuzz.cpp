// Any server's answer through the field extraction and the --json
// document: nothing may crash, every source must point at a line of the
// answer, and the document must stay safe to print.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fields/json_document.hpp"
#include "text/output_safety.hpp"
#include "text/text.hpp"

using namespace regscope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const size_t lines = split_lines(answer).size();
  for (const auto kind : {ObjectKind::Domain, ObjectKind::Network, ObjectKind::Autnum}) {
    JsonDocument document("example.com", std::nullopt, "whois", kind);
    document.add_whois_answer("192.0.2.1:43", "registry", answer);
    // Whatever is found was read on a line that is there.
    const nlohmann::json sources = document.found().sources.flatten();
    for (const auto& source : sources.items()) {
      if (source.key().size() >= 5 && source.key().substr(source.key().size() - 5) == "/line" &&
          (source.value().get<size_t>() < 1 || source.value().get<size_t>() > lines)) {
        std::abort();
      }
    }
    if (check_output_safety(document.text())) std::abort();
  }
  // The same bytes as an RDAP answer.
  JsonDocument rdap("example.com", std::nullopt, "rdap", ObjectKind::Domain);
  if (rdap.add_rdap_answer("https://rdap.example/x", "registry", answer) &&
      check_output_safety(rdap.text())) {
    std::abort();
  }
  return 0;
}
