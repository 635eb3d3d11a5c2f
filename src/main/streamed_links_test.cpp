#include "main/streamed_links.hpp"

#include <gtest/gtest.h>

#include <string>

#include "hyperlink/registry_links.hpp"
#include "support/bench_inputs.hpp"

namespace regscope {
namespace {

using test_support::KIB;

// The answer linked as it would arrive, in pieces of `piece_bytes`, each
// ending at a line end (as the pipeline hands them on), with a look-ahead
// of `lookahead` bytes.
std::string linked_in_pieces(std::string_view answer, size_t piece_bytes, size_t lookahead) {
  std::string out;
  StreamedLinks links([&out](std::string_view piece) { out += piece; }, lookahead);
  while (!answer.empty()) {
    size_t end = std::min(answer.size(), piece_bytes);
    end = std::min(answer.find('\n', end - 1), answer.size() - 1) + 1;
    links.add(answer.substr(0, end));
    answer.remove_prefix(end);
  }
  links.finish();
  return out;
}

// Where the registry is known, the text is cut after the lines that name
// it, and each part linked on its own gives what the whole gives: however
// large the answer, whatever its sections.
TEST(StreamedLinks, ARegistrysAnswerIsLinkedPartByPartAsItWouldBeWhole) {
  const std::string answers[] = {
      test_support::ripe_answer(3 * StreamedLinks::CHUNK_BYTES),
      test_support::unique_ripe_answer(2 * StreamedLinks::CHUNK_BYTES),
      test_support::alternating_sections(2 * StreamedLinks::CHUNK_BYTES),
      "% banner\r\n\r\ninetnum: 1.0.0.0 - 1.0.0.255\r\nsource: RIPE\r\n" +
          test_support::ripe_answer(StreamedLinks::CHUNK_BYTES + 1) +
          "route: 1.2.3.0/24\nsource: RIPE-NONAUTH\nnic-hdl: Y1\n\nmnt-by: X\nsource: APNIC\n"
          "nic-hdl: Z",
  };
  for (const std::string& answer : answers) {
    for (const size_t piece_bytes : {size_t{100}, 64 * KIB}) {
      EXPECT_TRUE(linked_in_pieces(answer, piece_bytes, StreamedLinks::LOOKAHEAD_BYTES) ==
                  insert_registry_links(answer))
          << answer.substr(0, 60) << ", pieces of " << piece_bytes;
    }
  }
}

// Lines of no known registry wait for a "source:" line no longer than the
// look-ahead: then the registry of their banner is theirs and stays
// current (as ARIN's answers have no "source:" line at all), or, with no
// banner either, they stay as they are.
TEST(StreamedLinks, LinesOfNoRegistryWaitNoLongerThanTheLookAhead) {
  std::string arin = "# ARIN WHOIS data and services are subject to the Terms of Use\n\n";
  while (arin.size() < 4 * KIB) arin += "NetRange: 1.0.0.0 - 1.0.0.255\nOrgId: ORG-1\n\n";
  EXPECT_EQ(linked_in_pieces(arin, 100, KIB), insert_registry_links(arin));

  // Named only after the look-ahead: the lines before are not linked for it.
  std::string late = "aut-num: AS0\n";
  while (late.size() < 2 * KIB) late += "remarks: x\n";
  late += "source: RIPE\naut-num: AS2\n";
  const std::string linked = linked_in_pieces(late, 100, KIB);
  EXPECT_TRUE(linked.starts_with("aut-num: AS0\n"));
  EXPECT_FALSE(insert_registry_links(late).starts_with("aut-num: AS0\n"));
  EXPECT_TRUE(linked.ends_with(insert_registry_links("source: RIPE\naut-num: AS2\n")));

  // No registry at all: the text as it came, carriage returns and all.
  std::string plain;
  while (plain.size() < 4 * KIB) plain += "Domain Name: EXAMPLE.TEST\r\n";
  EXPECT_EQ(linked_in_pieces(plain, 100, KIB), plain);
}

}  // namespace
}  // namespace regscope
