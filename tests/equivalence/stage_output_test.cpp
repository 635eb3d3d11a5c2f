// The hyperlink and colour stages, however they are reworked for speed,
// must keep writing exactly the bytes they write today. Every input below
// goes through both stages, as the pipeline runs them, under every
// combination of the switches that choose their code paths, and the digest
// of each output is compared with the digest recorded from the
// straightforward implementation they replaced. After a deliberate change of the output, record the
// table anew:
//   REGSCOPE_RECORD_DIGESTS=tests/equivalence/stage_output_digests.inc
//   ./build/regscope_tests --gtest_filter='StageOutput.*'

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "colorize/colorize_response.hpp"
#include "fixture/shared_fixtures.hpp"
#include "hyperlink/registry_links.hpp"
#include "main/link_and_color.hpp"
#include "style/color_switch.hpp"
#include "support/bench_inputs.hpp"
#include "text/text.hpp"

namespace regscope::test_support {
namespace {

enum class Colouring {
  Skipped,      // --no-color: the colour stage passes the text on
  SwitchedOff,  // the colour switch is off: lines rebuilt, no escapes
  Sixteen,      // the sixteen colours
  TrueColor,    // 24-bit colours (only the stripes use them)
};

struct Combination {
  bool links;
  Colouring colouring;
  bool stripes;
};

constexpr Combination COMBINATIONS[] = {
    {true, Colouring::Skipped, false},  {true, Colouring::SwitchedOff, false},
    {true, Colouring::Sixteen, false},  {true, Colouring::SwitchedOff, true},
    {true, Colouring::Sixteen, true},   {true, Colouring::TrueColor, true},
    {false, Colouring::Skipped, false}, {false, Colouring::SwitchedOff, false},
    {false, Colouring::Sixteen, false}, {false, Colouring::SwitchedOff, true},
    {false, Colouring::Sixteen, true},  {false, Colouring::TrueColor, true},
};
constexpr size_t COMBINATION_COUNT = std::size(COMBINATIONS);

ColorStageOptions color_options(const Combination& combination) {
  return {.color_applied = false,
          .no_color = combination.colouring == Colouring::Skipped,
          .no_server_color = true,
          .mtf = combination.stripes};
}

StyleSettings style_of(const Combination& combination) {
  return {.color = combination.colouring == Colouring::Sixteen ||
                   combination.colouring == Colouring::TrueColor,
          .truecolor = combination.colouring == Colouring::TrueColor};
}

std::string run_stages(std::string text, const Combination& combination) {
  const ScopedStyleSettings style(style_of(combination));
  return link_and_color(std::move(text), !combination.links, color_options(combination),
                        VerboseLog());
}

// The same stages as a streamed answer takes them, the text handed over in
// pieces of `piece_bytes` cut anywhere (inside a line, a character, an
// escape sequence, a link's value).
std::string run_stages_in_pieces(std::string_view text, const Combination& combination,
                                 size_t piece_bytes) {
  const ScopedStyleSettings style(style_of(combination));
  return link_and_color_in_pieces(text, !combination.links, color_options(combination),
                                  piece_bytes);
}

// FNV-1a, 64 bits: stable across compilers and standard libraries.
uint64_t digest(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::string with_crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Texts that lead the stages into their corners: values that continue on
// the next line, Unicode digits and blanks where patterns say \d and \s,
// carriage returns alone and before line ends, resets inside values,
// sections opened and closed by every kind of "source:" line, tables,
// routing policies, keys that change length when lower-cased.
const std::vector<std::pair<std::string, std::string>> CORNER_CASES = {
    {"empty", ""},
    {"one line feed", "\n"},
    {"one crlf", "\r\n"},
    {"blank lines", "  \n\t\n \r\n"},
    {"value on the next line", "aut-num:\n  AS1\ninetnum: 1.2.3.4\n-\n5.6.7.8\nsource: RIPE\n"},
    {"value on the next line, crlf",
     "inetnum: 1.2.3.4\r\n-\r\n5.6.7.8\r\nas-block: AS1 -\r\nAS2\r\nsource: RIPE\r\n"},
    {"unicode digits and blanks",
     "aut-num: AS\u0661\u0662\u0663\norigin:\u00a0AS7\nroute: 1.2.3.4/\u0663\n"
     "inetnum:\u30001.2.3.4\u2003-\u20035.6.7.8\nsource: RIPE\n"},
    {"lone carriage returns", "aut-num: AS1\rorigin: AS2\nsource: RIPE\rx\nremarks: a\r\r\n"},
    {"reset inside values", "descr: a\x1b[0mb\nnetname: \x1b[0m\nsource: RIPE\nx\x1b[0m\n"},
    {"server colours", "\x1b[1;36maut-num:\x1b[0m AS1\n\x1b[33morigin: AS2\x1b[0m\nsource: RIPE\n"},
    {"sections",
     "% banner\n\ninetnum: 1.0.0.0 - 1.0.0.255\nsource: RIPE\n\n  \n"
     "inetnum: 2.0.0.0 - 2.0.0.255\nadmin-c: X1-AP\nsource: APNIC\n"
     "route: 1.2.3.0/24\nsource: RIPE-NONAUTH\nnic-hdl: Y1\n\nsource: RADB\n"
     "source:ARIN\nNetRange: 1.0.0.0 - 1.0.0.255\nsource: LACNIC\nnic-hdl: Z\n"
     "source: AFRINIC\nnic-hdl: W\nsource: ripe\naut-num: AS3\n"},
    {"source only through a line break", "aut-num: AS1\nsource:\nRIPE\n"},
    {"registry named only at the end",
     "aut-num: AS1\n\nsource: RIPE-GRS\nOriginAS: AS2\nNetRange:"
     " 1.0.0.0 - 1.0.0.255\nCIDR: 1.0.0.0/24, 2.0.0.0/8\n"},
    {"banner in the middle", "aut-num: AS1\nnic-hdl: A-1\n% whois.apnic.net\n"},
    {"no final line feed", "aut-num: AS1\nsource: RIPE"},
    {"table",
     "AS | IP | BGP Prefix | CC | Registry | Allocated | AS Name\n"
     "15169 | 8.8.8.8 | 8.8.8.0/24 | US | arin | 2000-03-30 | GOOGLE, US | x\n\n  \n"
     "|lead|\n"},
    {"table, crlf", "AS|CC\r\n1|NL\r\n"},
    {"table header alone", "AS | Registry\n"},
    {"not a table", "AS | Bgp\n1 | 2\n"},
    {"routing policy",
     "import: from AS1   accept ANY\nexport:\u3000to AS2 announce AS-SET\nImport: from AS1\n"
     "mp-import: from AS3 accept AS3\nexport: to as4\n"},
    {"status and dnssec",
     "status: ok\nDomain Status: clientTransferProhibited https://icann.org/epp\n"
     "status: PENDING DELETE\ndnssec: unsigned\nDNSSEC: no\nstatus: stra\u00dfe\n"},
    {"unicode keys", "DOMA\u0130N: x\nStra\u00dfe: y\n\u00c9TAT: z\nNIC-HDL: A\n"},
    {"odd lines",
     ": value\nremarks: x\nRemarks: y\n remarks: z\n%c\n#d\nNo match\nunavailable\nerror: "
     "unavailable\nhttps://example.com/x\nplain text\nmnt-by: A\nMNT-BY: B-C\nx-c: y\n"
     "e-mail: a@b\nphone: +1\nas-name: X\nperson: P\nregistrant name: R\ncreated: c\n"
     "address:\norigin: AS64500\norigin: as64500\nroute: 192.0.2.0/24\n"
     "inet6num: 2001:db8::/32\ninet6num: 2001:0:1::/48\n"},
    {"many colons", "a:b:c:d\n::\n:\nkey :  value : more  \n"},
    // ARIN's patterns can take the start of the next line as a value,
    // where that line has a pattern of its own.
    {"arin values on the next line",
     "NetName:\nOrgId:       ORG-1\nOrgId:\nNetRange:    1.0.0.0 - 1.0.0.255\nCIDR:\n"
     "NetName:     X\nOrgId:  \n  \nCIDR:  1.2.3.0/24\nOriginAS:\nAS5\nsource: ARIN\n"},
    {"line ends of every kind",
     "aut-num: AS1\r\r\nsource: RIPE\r\n\r\norigin: AS2\n\rnic-hdl: X\r\n\r"},
};

struct Input {
  std::string name;
  std::string text;
};

std::vector<Input> inputs() {
  std::vector<Input> all;
  for (const auto& path : test_support::shared_fixture_files("whois")) {
    const auto text = test_support::read_shared_fixture("whois/" + path.filename().string());
    // The transport refuses answers that are not UTF-8: they never reach
    // the stages.
    if (!text || !is_valid_utf8(*text)) continue;
    all.push_back({path.filename().string(), *text});
    all.push_back({path.filename().string() + " crlf", with_crlf(*text)});
  }
  if (test_support::shared_fixtures_dir()) all.push_back({"mixed 256KiB", mixed_answer(256 * KIB)});
  all.push_back({"ripe 64KiB", ripe_answer(64 * KIB)});
  all.push_back({"inetnum digits 64KiB", long_inetnum_line(64 * KIB)});
  all.push_back({"colons 64KiB", colon_line(64 * KIB)});
  all.push_back({"alternating 64KiB", alternating_sections(64 * KIB)});
  // A value that runs onto the next line, deep inside a section larger
  // than the pieces the stages hand on.
  all.push_back(
      {"value on the next line inside 200KiB",
       ripe_answer(100 * KIB) + "aut-num:\n  AS7\norigin:\tAS8\n" + ripe_answer(100 * KIB)});
  for (const auto& [name, text] : CORNER_CASES) all.push_back({name, text});
  return all;
}

struct Recorded {
  const char* input;
  uint64_t digests[COMBINATION_COUNT];
};

// Recorded from the implementation the fast stages replaced.
constexpr Recorded RECORDED[] = {
#include "equivalence/stage_output_digests.inc"
};

TEST(StageOutput, EveryInputUnderEveryCombinationIsWhatItWas) {
  const auto all = inputs();
  if (const char* path = std::getenv("REGSCOPE_RECORD_DIGESTS")) {
    std::FILE* file = std::fopen(path, "w");
    ASSERT_NE(file, nullptr) << path;
    std::fprintf(file,
                 "// Recorded by stage_output_test.cpp; one row per input, one digest per\n"
                 "// combination in the order of COMBINATIONS.\n");
    for (const Input& input : all) {
      std::fprintf(file, "{\"%s\",\n {", input.name.c_str());
      for (size_t i = 0; i < COMBINATION_COUNT; ++i) {
        std::fprintf(
            file, "%s0x%016llxu", i == 0 ? "" : ", ",
            static_cast<unsigned long long>(digest(run_stages(input.text, COMBINATIONS[i]))));
      }
      std::fprintf(file, "}},\n");
    }
    std::fclose(file);
    GTEST_SKIP() << "recorded " << all.size() << " inputs in " << path;
  }
  std::map<std::string, const Recorded*, std::less<>> recorded;
  for (const Recorded& row : RECORDED) recorded.emplace(row.input, &row);
  for (const Input& input : all) {
    const auto row = recorded.find(input.name);
    ASSERT_NE(row, recorded.end()) << "no recorded digests for " << input.name;
    for (size_t i = 0; i < COMBINATION_COUNT; ++i) {
      const Combination& c = COMBINATIONS[i];
      EXPECT_EQ(digest(run_stages(input.text, c)), row->second->digests[i])
          << input.name << ": links " << c.links << ", colouring " << static_cast<int>(c.colouring)
          << ", stripes " << c.stripes;
    }
    recorded.erase(row);
  }
  // Rows of fixtures are checked only where the shared fixtures are.
  if (test_support::shared_fixtures_dir()) {
    for (const auto& [name, row] : recorded) ADD_FAILURE() << "input gone: " << name;
  }
}

// An answer that arrives in pieces goes through the same stages to the
// same bytes, wherever the pieces are cut.
TEST(StageOutput, AStreamedAnswerIsWhatTheWholeAnswerWas) {
  std::map<std::string, const Recorded*, std::less<>> recorded;
  for (const Recorded& row : RECORDED) recorded.emplace(row.input, &row);
  for (const Input& input : inputs()) {
    const auto row = recorded.find(input.name);
    ASSERT_NE(row, recorded.end()) << "no recorded digests for " << input.name;
    std::vector<size_t> piece_sizes = {7, 4093, 65537};
    if (input.text.size() <= 16 * KIB) piece_sizes.push_back(1);
    for (const size_t piece_bytes : piece_sizes) {
      for (size_t i = 0; i < COMBINATION_COUNT; ++i) {
        const Combination& c = COMBINATIONS[i];
        EXPECT_EQ(digest(run_stages_in_pieces(input.text, c, piece_bytes)), row->second->digests[i])
            << input.name << " in pieces of " << piece_bytes << ": links " << c.links
            << ", colouring " << static_cast<int>(c.colouring) << ", stripes " << c.stripes;
      }
    }
  }
}

// The stages hand text on in pieces that end at line ends; however small
// the pieces, the result is the same.
TEST(StageOutput, LinkedPiecesMakeTheLinkedText) {
  for (const Input& input : inputs()) {
    for (const size_t piece_bytes : {size_t{1}, size_t{100}, LINKED_PIECE_BYTES}) {
      std::string text = input.text;
      std::string joined;
      bool ends_pieces_at_line_ends = true;
      const bool linked = insert_registry_links_in_pieces(
          text,
          [&](std::string_view piece) {
            ends_pieces_at_line_ends = ends_pieces_at_line_ends && piece.ends_with('\n');
            joined += piece;
          },
          piece_bytes);
      EXPECT_EQ(linked ? joined : input.text, insert_registry_links(input.text))
          << input.name << ", pieces of " << piece_bytes;
      EXPECT_TRUE(ends_pieces_at_line_ends) << input.name;
    }
  }
}

TEST(StageOutput, ColouringInPiecesIsColouringTheWhole) {
  const ScopedStyleSettings style({.color = true, .truecolor = false});
  for (const Input& input : inputs()) {
    for (const ColorScheme scheme : {ColorScheme::Default, ColorScheme::Mtf}) {
      ResponseColorizer colorizer(scheme, style_settings(), 0);
      std::string_view rest = input.text;
      while (!rest.empty()) {
        // One line at a time, the last perhaps without its line feed.
        const size_t end = std::min(rest.find('\n'), rest.size() - 1) + 1;
        colorizer.add(rest.substr(0, end));
        rest.remove_prefix(end);
      }
      EXPECT_EQ(colorizer.finish(), colorize_response(input.text, scheme))
          << input.name << (scheme == ColorScheme::Mtf ? ", stripes" : "");
    }
  }
}

}  // namespace
}  // namespace regscope::test_support
