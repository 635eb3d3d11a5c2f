/*
 * Checks how an answer is assigned to a registry, in the two stages that detect_rir goes through.
 * The RegistriesInSources tests cover the reading of "source:" lines, which both functions share.
 * The banner cases contain no such line, so they reach the phrase search, and the last tests
 * settle which clue wins when a text offers several.
 */
#include "hyperlink/registry_detection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace regscope {
namespace {

using testing_only::registries_in_sources;
using Rirs = std::vector<Rir>;

TEST(RegistriesInSources, ListsDistinctRegistriesInOrderOfFirstAppearance) {
  const std::string text =
      "inetnum:        1.0.0.0 - 1.0.0.255\n"
      "source:         APNIC\n"
      "\n"
      "role:           X\n"
      "source:         RIPE # Filtered\n"
      "source:         APNIC\n"
      "source:ARIN\n";
  // The second APNIC is dropped as a duplicate, "RIPE # Filtered" is read up to the blank, and
  // "source:ARIN" counts although no blank follows the colon.
  EXPECT_EQ(registries_in_sources(text), (Rirs{Rir::Apnic, Rir::Ripe, Rir::Arin}));
}

TEST(RegistriesInSources, SkipsNamesOutsideTheFive) {
  // The hyphen belongs to the characters of a name, so "RIPE-NONAUTH" is read whole and matches no
  // registry instead of being cut down to "RIPE".
  EXPECT_EQ(registries_in_sources("source: RIPE-NONAUTH\nsource: RADB\nsource: TWNIC\n"), Rirs{});
  EXPECT_EQ(registries_in_sources("source: RADB\nsource: AFRINIC\n"), Rirs{Rir::Afrinic});
}

TEST(RegistriesInSources, CountsOnlyLowerCaseSourceAtALineStart) {
  EXPECT_EQ(registries_in_sources("  source: RIPE\n"), Rirs{});
  EXPECT_EQ(registries_in_sources("xsource: RIPE\n"), Rirs{});
  EXPECT_EQ(registries_in_sources("Source: RIPE\n"), Rirs{});
  EXPECT_EQ(registries_in_sources("source: ripe\n"), Rirs{});
  // The name ends where upper-case letters and hyphens end, and a second
  // "source:" on the same line is not at a line start.
  EXPECT_EQ(registries_in_sources("source: ARINsource: RIPE\n"), Rirs{Rir::Arin});
  // A carriage return alone does not begin a new line for "^", so the second "source:" is not
  // seen.
  EXPECT_EQ(registries_in_sources("source: ARIN\rsource: RIPE\n"), Rirs{Rir::Arin});
  // A tab may precede the name, and the last line needs no newline.
  EXPECT_EQ(registries_in_sources("remarks: x\nsource:\tLACNIC"), Rirs{Rir::Lacnic});
}

struct BannerCase {
  std::string text;
  // Empty when no registry may be recognised.
  std::optional<Rir> rir;
};

class DetectRirByBanner : public testing::TestWithParam<BannerCase> {};

TEST_P(DetectRirByBanner, FindsTheRegistryOfAnyPhrase) {
  EXPECT_EQ(detect_rir(GetParam().text), GetParam().rir) << GetParam().text;
}

// Registries are tried in a fixed order, so a text added here must not contain a phrase of a
// registry that comes before the expected one.
INSTANTIATE_TEST_SUITE_P(
    EachPhrase, DetectRirByBanner,
    testing::Values(
        BannerCase{"% This is the RIPE Database query service.\n", Rir::Ripe},
        BannerCase{"% served by whois.ripe.net\n", Rir::Ripe},
        BannerCase{"mnt-by: RIPE-NCC-HM-MNT\n", Rir::Ripe},
        BannerCase{"# Copyright 1997-2024, American Registry for Internet Numbers, Ltd.\n",
                   Rir::Arin},
        BannerCase{"# ARIN WHOIS data and services are subject to the Terms of Use\n", Rir::Arin},
        BannerCase{"NetRange:       174.0.0.0 - 174.7.255.255\n", Rir::Arin},
        BannerCase{"ReferralServer: whois://whois.arin.net\n", Rir::Arin},
        BannerCase{"% [whois.apnic.net]\n", Rir::Apnic},
        BannerCase{"% Whois data copyright terms    http://www.apnic.net/db/dbcopyright.html\n"
                   "% APNIC WHOIS Database\n",
                   Rir::Apnic},
        BannerCase{"Asia Pacific Network Information Centre\n", Rir::Apnic},
        BannerCase{"% Joint Whois - whois.lacnic.net\n", Rir::Lacnic},
        BannerCase{"% LACNIC WHOIS\n", Rir::Lacnic},
        BannerCase{"Latin American and Caribbean IP address Regional Registry\n", Rir::Lacnic},
        BannerCase{"% This is the AfriNIC Whois server (whois.afrinic.net)\n", Rir::Afrinic},
        BannerCase{"AFRINIC WHOIS\n", Rir::Afrinic},
        BannerCase{"African Network Information Centre\n", Rir::Afrinic},
        // Phrases are case-sensitive.
        BannerCase{"% this is the ripe database query service\nnetrange: x\n", std::nullopt},
        BannerCase{"Domain Name: EXAMPLE.COM\n", std::nullopt}, BannerCase{"", std::nullopt}));

TEST(DetectRir, TestsRegistriesInTheirOrder) {
  // An ARIN answer that mentions RIPE's host is still taken for RIPE: the
  // registries are tried in a fixed order, not by position in the text.
  EXPECT_EQ(detect_rir("NetRange: 1.0.0.0 - 1.0.0.255\nReferralServer: whois://whois.ripe.net\n"),
            Rir::Ripe);
  EXPECT_EQ(detect_rir("% APNIC WHOIS Database\nAFRINIC WHOIS\n"), Rir::Apnic);
  // This is the telling case: AFRINIC stands first in the text, but LACNIC comes first in the
  // order of the registries. In the check before it, both orders agree.
  EXPECT_EQ(detect_rir("AFRINIC WHOIS\nLACNIC WHOIS\n"), Rir::Lacnic);
}

TEST(DetectRir, SourceLinesWinOverBanners) {
  EXPECT_EQ(detect_rir("% This is the RIPE Database query service.\nsource: APNIC\n"), Rir::Apnic);
  // RADB is skipped as unknown, LACNIC is the first known name, and the search ends there without
  // reaching ARIN.
  EXPECT_EQ(detect_rir("source: RADB\nsource: LACNIC\nsource: ARIN\n"), Rir::Lacnic);
  // An unknown source name does not stop the banner search.
  EXPECT_EQ(detect_rir("source: RIPE-NONAUTH\nNetRange: 1.0.0.0 - 1.0.0.255\n"), Rir::Arin);
}

}  // namespace
}  // namespace regscope
