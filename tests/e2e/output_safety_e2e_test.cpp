// What a hostile answer can do to the terminal, through the whole program:
// a lone carriage return cannot overprint, and colours the server leaves
// set are reset before we exit.

#include <gtest/gtest.h>

#include "e2e/scenario.hpp"

namespace regscope::test_support {
namespace {

class OutputSafetyRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(OutputSafetyRun, MatchesTheExpectedRun) {
  run_scenario(GetParam());
}

Scenario answered(std::string name, std::string answer, std::vector<std::string> options,
                  std::string out) {
  std::vector<std::string> args = std::move(options);
  args.insert(args.end(), {"-s", "${custom}", "-p", "${port}", "x"});
  return {.name = std::move(name),
          .roles = {{"custom", standard_server(std::move(answer))}},
          .args = std::move(args),
          .wire = {{"custom", {PROBE, "x\r\n"}}},
          .out = std::move(out)};
}

const Scenario CASES[] = {
    answered("server colours left set are reset at the end", "netname: X\n\x1b[8m", {},
             "netname: X\n\x1b[8m\x1b[0m\n"),
    answered("server colours that end reset are unchanged", "\x1b[31mnetname\x1b[0m: X\n", {},
             "\x1b[31mnetname\x1b[0m: X\n\n"),
    answered("server colours reset after a final CR", "\x1b[1mnetname: X\r", {},
             "\x1b[1mnetname: X\r\x1b[0m\n"),
    answered("a lone CR cannot overprint", "GOOD\rnetname: FORGED\n", {"--no-color"},
             "GOOD^Mnetname: FORGED\n\n"),
    answered("CR LF line ends and a final CR stay", "a: 1\r\nb: 2\r", {"--no-color"},
             "a: 1\r\nb: 2\r\n"),
    answered("client colours: a lone CR still visible", "GOOD\rnetname: FORGED\n", {},
             "GOOD^Mnetname: FORGED\n"),
    answered("spoofing characters are named, joiners kept",
             "descr: admin\u202egnp.exe \u2066x\u2069\u2028y\u2029\n"
             "descr: \u0915\u094d\u200d\u0937 \u0930\u094d\u200c\n",
             {"--no-color"},
             "descr: admin<U+202E>gnp.exe <U+2066>x<U+2069><U+2028>y<U+2029>\n"
             "descr: \u0915\u094d\u200d\u0937 \u0930\u094d\u200c\n\n"),
    answered("spoofing characters are named under client colours", "netname: \u202eX\n", {},
             "netname: <U+202E>X\n"),
    // Bytes that are not UTF-8 are read in the server's character set; the
    // C1 bytes that Windows-1252 leaves unassigned come out as controls.
    answered("raw high bytes of an answer are decoded, never passed on",
             "netname: X\x9b"
             "2J \x81\x8d\x8f\x90\x9d\n",
             {"--no-color"}, "netname: X\u203a2J M-^AM-^MM-^OM-^PM-^]\n\n"),
};
INSTANTIATE_TEST_SUITE_P(Hostile, OutputSafetyRun, ::testing::ValuesIn(CASES), scenario_name);

}  // namespace
}  // namespace regscope::test_support
