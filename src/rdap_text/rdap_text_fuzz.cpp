// RDAP answers come from any server: reading one as the RDAP road reads
// it, its text, and what the text may hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "rdap/rdap_answer.hpp"
#include "rdap_text/rdap_text.hpp"
#include "text/text.hpp"

using namespace regscope;

// An answer without a class is read as the one asked for: each of them in
// turn, by the input's length.
constexpr const char* ASKED_CLASSES[] = {"domain", "nameserver", "entity", "ip network", "autnum"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  auto read = read_rdap_answer(answer, "https://rdap.db.ripe.net/ip/192.0.2.1",
                               ASKED_CLASSES[size % std::size(ASKED_CLASSES)]);
  if (!read.ok()) return 0;
  const std::string text = rdap_text(read.value().document, read.value().object_class,
                                     read.value().url, read.value().registry);
  // No colour or other sequence survives, and no value breaks a line.
  if (text.find('\x1b') != std::string::npos || text.find('\r') != std::string::npos) {
    std::abort();
  }
  for (const std::string_view line : split_lines(text)) {
    const bool keyed = line.empty() || starts_with(line, "% ") || contains(line, ": ");
    if (!keyed) std::abort();
  }
  return 0;
}
