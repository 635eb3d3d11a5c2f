#pragma once

// Answers for the benchmarks and the equivalence test: the real registry
// answers of the shared fixtures, large answers built from them, and inputs
// made to be hard on the pattern-driven steps. Without the shared fixtures
// a synthetic answer of similar shape stands in.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixture/shared_fixtures.hpp"
#include "text/text.hpp"

namespace regscope::test_support {

inline constexpr size_t KIB = 1024;
inline constexpr size_t MIB = 1024 * KIB;

// (name, UTF-8 answer) for every usable fixture.
inline std::vector<std::pair<std::string, std::string>> bench_answers() {
  std::vector<std::pair<std::string, std::string>> answers;
  for (const auto& path : test_support::shared_fixture_files("whois")) {
    auto bytes = test_support::read_shared_fixture("whois/" + path.filename().string());
    if (bytes && is_valid_utf8(*bytes)) answers.emplace_back(path.stem().string(), *bytes);
  }
  if (answers.empty()) {
    std::string synthetic;
    for (int i = 0; i < 300; ++i) {
      synthetic += "route:          192.0." + std::to_string(i % 256) +
                   ".0/24\ndescr:          Example\norigin:         AS64496\n"
                   "mnt-by:         EXAMPLE-MNT\nsource:         RADB\n\n";
    }
    answers.emplace_back("synthetic", synthetic);
  }
  return answers;
}

// `piece` repeated until the text holds at least `bytes` bytes.
inline std::string repeated(std::string_view head, std::string_view piece, size_t bytes) {
  std::string text(head);
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

// Every real answer in turn, each ended by a blank line, until `bytes`:
// a mirror's answer of many registries, sources and shapes.
inline std::string mixed_answer(size_t bytes) {
  std::string all;
  for (const auto& [name, answer] : bench_answers()) {
    all += answer;
    if (!all.ends_with('\n')) all += '\n';
    all += '\n';
  }
  return repeated("", all, bytes);
}

// A RIPE answer of one inetnum object repeated after the database's
// banner: the shape of a large inverse query.
inline std::string ripe_answer(size_t bytes) {
  constexpr std::string_view BANNER =
      "% This is the RIPE Database query service.\n"
      "% The objects are in RPSL format.\n"
      "%\n"
      "% The RIPE Database is subject to Terms and Conditions.\n"
      "% See http://www.ripe.net/db/support/db-terms-conditions.pdf\n\n";
  constexpr std::string_view OBJECT =
      "inetnum:        151.99.187.0 - 151.99.187.255\n"
      "netname:        INTERBUSINESS\n"
      "remarks:        INFRA-AW\n"
      "descr:          Telecom Italia SPA\n"
      "descr:          Provider Local Registry\n"
      "descr:          BB IBS\n"
      "country:        IT\n"
      "admin-c:        INAS1-RIPE\n"
      "tech-c:         INAS1-RIPE\n"
      "status:         ASSIGNED PA\n"
      "mnt-by:         INTERB-MNT\n"
      "created:        2015-03-31T15:29:22Z\n"
      "last-modified:  2015-03-31T15:29:22Z\n"
      "source:         RIPE # Filtered\n\n";
  return repeated(BANNER, OBJECT, bytes);
}

// The same objects, but every one with values of its own (ranges, names,
// contacts, maintainers), as in an inverse query over many holders: no
// line repeats but the constant ones.
inline std::string unique_ripe_answer(size_t bytes) {
  std::string text = ripe_answer(0);
  for (size_t n = 0; text.size() < bytes; ++n) {
    const std::string a = std::to_string(n >> 16 & 255), b = std::to_string(n >> 8 & 255),
                      c = std::to_string(n & 255), id = std::to_string(n);
    text += "inetnum:        10." + a + "." + b + "." + c + " - 10." + a + "." + b + "." + c +
            "\nnetname:        NET-" + id +
            "\nremarks:        INFRA-AW\ndescr:          Customer " + id +
            "\ncountry:        IT\nadmin-c:        AC" + id + "-RIPE\ntech-c:         TC" + id +
            "-RIPE\nstatus:         ASSIGNED PA\nmnt-by:         MNT-" + id +
            "\ncreated:        2015-03-31T15:29:22Z\nlast-modified:  2015-03-31T15:29:22Z"
            "\nsource:         RIPE # Filtered\n\n";
  }
  return text;
}

// One line: "inetnum:" and a run of digits and dots that never completes
// an address range.
inline std::string long_inetnum_line(size_t bytes) {
  return repeated("source: RIPE\ninetnum:        ", "1.2.3.4.", bytes) + "\n";
}

// One line of a key and thousands of colons.
inline std::string colon_line(size_t bytes) {
  return repeated("source: RIPE\nremarks-x: ", "a:", bytes) + "\n";
}

// Objects whose sources alternate between two registries, so every object
// is a section of its own.
inline std::string alternating_sections(size_t bytes) {
  return repeated("",
                  "inetnum:        1.0.0.0 - 1.0.0.255\nadmin-c:        AB1-RIPE\n"
                  "source:         RIPE\n\n"
                  "inetnum:        1.0.1.0 - 1.0.1.255\nadmin-c:        AB1-AP\n"
                  "source:         APNIC\n\n",
                  bytes);
}

// The answers a benchmark runs on, by name: "ripe", "ripe-unique" and
// "mixed" at any size;
// the hard inputs "inetnum-digits", "colons" and "alternating" likewise.
inline std::string bench_input(std::string_view shape, size_t bytes) {
  if (shape == "ripe") return ripe_answer(bytes);
  if (shape == "mixed") return mixed_answer(bytes);
  if (shape == "ripe-unique") return unique_ripe_answer(bytes);
  if (shape == "inetnum-digits") return long_inetnum_line(bytes);
  if (shape == "colons") return colon_line(bytes);
  return alternating_sections(bytes);
}

}  // namespace regscope::test_support
