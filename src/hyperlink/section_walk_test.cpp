/*
 * Checks where an answer is cut and which registry each part gets. The tests go through
 * split_into_sections, which drops the "\r" of each line end, runs section_spans and copies the
 * ranges out, so they exercise the same walk as the program. Each expectation lists the full text
 * of its sections, so a lost, repeated or misplaced line fails as well as a wrong registry.
 */
#include "hyperlink/section_walk.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace regscope {
namespace testing_only {

// It has to stay in the namespace of RirSection for gtest to find it. PrintToString quotes the
// text and escapes its line feeds, which keeps a misplaced cut visible in a failure message.
static void PrintTo(const RirSection& section, std::ostream* out) {
  *out << (section.rir ? rir_identifier(*section.rir) : "none") << ": "
       << testing::PrintToString(section.text);
}

}  // namespace testing_only

namespace {

using testing_only::RirSection;
using testing_only::split_into_sections;
using Sections = std::vector<RirSection>;

// The cut falls at the source line, not at the start of its object, because the walk learns of the
// new registry only there.
TEST(SplitIntoSections, CutsAtTheSourceLineThatSwitchesRegistry) {
  const std::string text =
      "inetnum:        1.0.0.0 - 1.0.0.255\n"
      "source:         RIPE\n"
      "\n"
      "aut-num:        AS1\n"
      "source:         APNIC\n"
      "\n"
      "route:          1.0.0.0/24\n"
      "source:         APNIC\n";
  // The APNIC object's "aut-num:" line therefore stays with RIPE. The second APNIC line names the
  // current registry and cuts nothing.
  EXPECT_EQ(split_into_sections(text), (Sections{{"inetnum:        1.0.0.0 - 1.0.0.255\n"
                                                  "source:         RIPE\n"
                                                  "\n"
                                                  "aut-num:        AS1\n",
                                                  Rir::Ripe},
                                                 {"source:         APNIC\n"
                                                  "\n"
                                                  "route:          1.0.0.0/24\n"
                                                  "source:         APNIC\n",
                                                  Rir::Apnic}}));
}

// With no registry current, the first known name is adopted without a cut, so the section still
// begins at the top of the text.
TEST(SplitIntoSections, TheFirstSourceLineNamesTheRegistryOfTheLinesBeforeIt) {
  EXPECT_EQ(split_into_sections("% banner\nnic-hdl: X\nsource: LACNIC\nnic-hdl: Y\n"),
            (Sections{{"% banner\nnic-hdl: X\nsource: LACNIC\nnic-hdl: Y\n", Rir::Lacnic}}));
}

TEST(SplitIntoSections, AnUnknownSourceClosesTheSectionAndLeavesTheRestPlain) {
  const std::string text =
      "route:          1.0.0.0/24\n"
      "source:         RIPE\n"
      "\n"
      "route:          2.0.0.0/24\n"
      "source:         RIPE-NONAUTH\n"
      "\n"
      "route:          3.0.0.0/24\n"
      "source:         RADB\n";
  // RIPE-NONAUTH closes the RIPE section just before its own line. RADB then changes nothing, as
  // no registry is current, and detection in the remaining lines finds none either.
  EXPECT_EQ(split_into_sections(text), (Sections{{"route:          1.0.0.0/24\n"
                                                  "source:         RIPE\n"
                                                  "\n"
                                                  "route:          2.0.0.0/24\n",
                                                  Rir::Ripe},
                                                 {"source:         RIPE-NONAUTH\n"
                                                  "\n"
                                                  "route:          3.0.0.0/24\n"
                                                  "source:         RADB\n",
                                                  std::nullopt}}));
}

// Only the last section can need detection: a cut is made only while a registry is current, so the
// earlier sections have one.
TEST(SplitIntoSections, ALastSectionWithoutRegistryTakesTheOneDetectedInIt) {
  const std::string text =
      "source:         APNIC\n"
      "source:         RIPE-NONAUTH\n"
      "% This is the RIPE Database query service.\n";
  EXPECT_EQ(split_into_sections(text), (Sections{{"source:         APNIC\n", Rir::Apnic},
                                                 {"source:         RIPE-NONAUTH\n"
                                                  "% This is the RIPE Database query service.\n",
                                                  Rir::Ripe}}));
}

// RADB comes while nothing is current, so it neither cuts nor blocks ARIN from taking the text
// from its first line.
TEST(SplitIntoSections, AnUnknownSourceWithNoRegistryCurrentChangesNothing) {
  EXPECT_EQ(split_into_sections("source: RADB\nroute: 1.0.0.0/24\nsource: ARIN\nx\n"),
            (Sections{{"source: RADB\nroute: 1.0.0.0/24\nsource: ARIN\nx\n", Rir::Arin}}));
}

TEST(SplitIntoSections, AKnownSourceAfterAnUnknownOneTakesTheLinesBetween) {
  // Nothing is current after RADB, so ARIN is adopted without a cut: the
  // RADB object ends up in the ARIN section.
  const std::string text =
      "source: RIPE\n"
      "\n"
      "route: 1.0.0.0/24\n"
      "source: RADB\n"
      "\n"
      "source: ARIN\n"
      "x\n";
  EXPECT_EQ(split_into_sections(text),
            (Sections{{"source: RIPE\n\nroute: 1.0.0.0/24\n", Rir::Ripe},
                      {"source: RADB\n\nsource: ARIN\nx\n", Rir::Arin}}));
}

// The first ARIN line is adopted without a cut, so the section still starts at offset 0, white
// space included. The blank line between the two ARIN lines stays inside for the same reason.
TEST(SplitIntoSections, LeadingWhiteSpaceLinesStayWithTheFirstSection) {
  const std::string text =
      "\n"
      " \t\n"
      "source: ARIN\n"
      "\n"
      "source: ARIN\n"
      "source: APNIC\n";
  EXPECT_EQ(split_into_sections(text),
            (Sections{{"\n \t\nsource: ARIN\n\nsource: ARIN\n", Rir::Arin},
                      {"source: APNIC\n", Rir::Apnic}}));
}

TEST(SplitIntoSections, EverySwitchCutsEvenAOneLineSection) {
  const std::string text =
      "source: ARIN\n"
      "source: RADB\n"
      "source: RIPE\n"
      "source: APNIC\n"
      "source: APNIC\n"
      "source: AFRINIC\n";
  // Six lines give four sections. RADB closes ARIN, RIPE is then adopted and keeps the RADB line,
  // APNIC and AFRINIC each switch, and the repeated APNIC line does not cut.
  EXPECT_EQ(split_into_sections(text), (Sections{{"source: ARIN\n", Rir::Arin},
                                                 {"source: RADB\nsource: RIPE\n", Rir::Ripe},
                                                 {"source: APNIC\nsource: APNIC\n", Rir::Apnic},
                                                 {"source: AFRINIC\n", Rir::Afrinic}}));
}

// The second text has no "\r\n", so both of its carriage returns survive. The source name still
// reads as RIPE, since it ends at the first character that is not a capital or a hyphen, and the
// "\n" added at the end follows the last "\r".
TEST(SplitIntoSections, NormalisesLineEnds) {
  EXPECT_EQ(split_into_sections("source: RIPE\r\nx\r\ny"),
            (Sections{{"source: RIPE\nx\ny\n", Rir::Ripe}}));
  // Only a carriage return before a line feed belongs to the line end.
  EXPECT_EQ(split_into_sections("source: RIPE\rx\r"),
            (Sections{{"source: RIPE\rx\r\n", Rir::Ripe}}));
}

TEST(SplitIntoSections, TheSourceNameIsTakenFromTheLineStartOnly) {
  // Neither the indented line nor the one under "remarks:" begins with "source:", so ARIN is never
  // read.
  EXPECT_EQ(split_into_sections("source: RIPE\n  source: ARIN\nremarks: source: ARIN\n"),
            (Sections{{"source: RIPE\n  source: ARIN\nremarks: source: ARIN\n", Rir::Ripe}}));
  // A comment after the name is ignored, and no space is needed after the colon.
  EXPECT_EQ(split_into_sections("source: RIPE # Filtered\nsource:APNIC\n"),
            (Sections{{"source: RIPE # Filtered\n", Rir::Ripe}, {"source:APNIC\n", Rir::Apnic}}));
}

// Callers must be ready for an empty list; white space by itself is dropped, not returned as a
// plain section.
TEST(SplitIntoSections, NothingButWhiteSpaceMakesNoSection) {
  EXPECT_EQ(split_into_sections(""), Sections{});
  EXPECT_EQ(split_into_sections(" \n\t\n"), Sections{});
}

// With no source line the whole text is the last section, and detection alone decides.
TEST(SplitIntoSections, TextWithoutSourcesIsOneSectionOfTheDetectedRegistry) {
  EXPECT_EQ(split_into_sections("NetRange: 1.0.0.0 - 1.0.0.255\n"),
            (Sections{{"NetRange: 1.0.0.0 - 1.0.0.255\n", Rir::Arin}}));
  // When detection finds nothing the section is still returned, without a registry, so its text is
  // kept.
  EXPECT_EQ(split_into_sections("Domain Name: EXAMPLE.COM"),
            (Sections{{"Domain Name: EXAMPLE.COM\n", std::nullopt}}));
}

}  // namespace
}  // namespace regscope
