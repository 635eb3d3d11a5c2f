/*
 * Pins down which lines hide_legal_notices takes out of small answers and what exactly is left.
 * Tables of answers and expected remains go through one helper that returns the filtered text; the
 * tests of the counts and of the buffer call the function directly, as they need its result or the
 * very string it was given. The last test walks LEGAL_NOTICES itself, so a new row is checked
 * without a new case.
 */
#include "legal/legal_notices.hpp"

#include <gtest/gtest.h>

#include <set>

namespace regscope {
namespace {

// Works on its own copy, so a row's answer is left as it was while the filter rewrites the copy.
std::string hidden(std::string text) {
  hide_legal_notices(text);
  return text;
}

// Three lines with no blank one after them: a test adds it where it wants one. The last ends in a
// full stop, which lets even a lower-case key such as "domain:" right after it count as a field.
const std::string NOTICE =
    "NOTICE: The expiration date displayed in this record is the date the\n"
    "registrar's sponsorship of the domain name registration in the registry is\n"
    "currently set to expire.\n";
// Holds a colon that must not pass for a key's: "to: (1) allow" follows a line ending in "Data",
// not a finished sentence, and "to" has neither a capital nor a hyphen, so the paragraph runs on.
const std::string TERMS =
    "TERMS OF USE: You are not authorized to access or query our Whois\n"
    "guarantee its accuracy. By submitting a Whois query, you agree to abide\n"
    "by the following terms of use: You agree that you may use this Data only\n"
    "for lawful purposes and that under no circumstances will you use this Data\n"
    "to: (1) allow, enable, or otherwise support the transmission of mass\n"
    "reserves the right to modify these terms at any time.\n";
// Six lines: the lone "#" before the opening is held back as a frame and goes with the notice, and
// the other five are the block. "# available at:" ends nothing, since a comment block is followed
// by its sign alone.
const std::string ARIN_TERMS =
    "#\n"
    "# ARIN WHOIS data and services are subject to the Terms of Use\n"
    "# available at: https://www.arin.net/resources/registry/whois/tou/\n"
    "#\n"
    "# Copyright 1997-2024, American Registry for Internet Numbers, Ltd.\n"
    "#\n";

TEST(HideLegalNotices, DropsEachKindOfNoticeAndKeepsEveryField) {
  struct Case {
    const char* name;
    std::string answer;
    std::string kept;
  };
  // Blank lines go after a notice but stay before it: in the trailer row "-- " is dropped as a
  // frame, the blank line above it is not. Once a field ends a notice, the sentences after it stay
  // too, because the filter is then outside any notice. Among the lookalike keys, "of this, and:"
  // fails on its comma, while "Domain:" ends the paragraph by its capital.
  const Case cases[] = {
      {"paragraphs to their blank line, and the blank lines after them",
       "Domain Name: EXAMPLE.COM\n>>> Last update of whois database: 2024-05-06T12:30:00Z <<<\n\n"
       "For more information on Whois status codes, please visit https://icann.org/epp\n\n" +
           NOTICE + "\n" + TERMS + "\nThe Registry database contains ONLY .COM domains.\n",
       "Domain Name: EXAMPLE.COM\n>>> Last update of whois database: 2024-05-06T12:30:00Z <<<\n\n"
       "The Registry database contains ONLY .COM domains.\n"},
      {"a field right after a paragraph", NOTICE + "Domain Name: EXAMPLE.COM\n",
       "Domain Name: EXAMPLE.COM\n"},
      {"a field inside a paragraph, and the sentences after it",
       "TERMS OF USE: You agree that you may use this Data only\nfor lawful purposes\n"
       "   Registrar URL: http://www.example.net\nand the rest.\n\nDNSSEC: unsigned\n",
       "   Registrar URL: http://www.example.net\nand the rest.\n\nDNSSEC: unsigned\n"},
      {"a lower-case key after a finished sentence", NOTICE + "domain: example.se\n",
       "domain: example.se\n"},
      {"a hyphenated key after a sentence that runs on",
       "TERMS OF USE: you may use this Data\nnic-hdl: EX1-RIPE\n", "nic-hdl: EX1-RIPE\n"},
      {"a non-ASCII key", NOTICE + "도메인이름 : example.kr\n", "도메인이름 : example.kr\n"},
      {"the last update line inside a paragraph",
       "TERMS OF USE: you may use this Data\n>>> Last update of WHOIS database: 2024 <<<\n",
       ">>> Last update of WHOIS database: 2024 <<<\n"},
      {"sentences that only look like keys stay hidden",
       "TERMS OF USE: a\nwhich includes restrictions on: (A) use\nof this, and: more\n"
       "by the terms at https://www.example.net/terms, which\nDomain: x\n",
       "Domain: x\n"},
      {"a comment block with its frame lines",
       "\n" + ARIN_TERMS + "\n\nNetRange:       192.0.2.0 - 192.0.2.255\n",
       "\nNetRange:       192.0.2.0 - 192.0.2.255\n"},
      {"a comment block ends where its comment lines do",
       "% Copyright LACNIC lacnic.net\n%  The data below is provided for information\n"
       "inetnum:     192.0.2.0/24\n",
       "inetnum:     192.0.2.0/24\n"},
      {"the lines of a comment block before its opening stay",
       "% [whois.apnic.net]\n% Whois data copyright terms    http://www.apnic.net/db/\n\n"
       "% Information related to '192.0.2.0 - 192.0.2.255'\n",
       "% [whois.apnic.net]\n% Information related to '192.0.2.0 - 192.0.2.255'\n"},
      {"a trailer over its paragraphs, with the separator before it",
       "    WHOIS lookup made at 20:44:01 18-Feb-2014\n\n-- \n"
       "This WHOIS information is provided for free by Nominet UK the central registry\n\n"
       "    Copyright Nominet UK 1996 - 2014.\n\nYou may not access the .uk WHOIS\n",
       "    WHOIS lookup made at 20:44:01 18-Feb-2014\n\n"},
      {"a field ends a trailer",
       "This WHOIS information is provided for free by Nominet UK\n\nDomain name: example.uk\n",
       "Domain name: example.uk\n"},
      {"openings in any case, indented", "  terms of use: a\n\nTerms of Use: b\nDomain: x\n",
       "Domain: x\n"},
      {"an opening that needs more words", "The data in this answer is fresh.\n",
       "The data in this answer is fresh.\n"},
      {"with them", "The Data in Example's WHOIS database is provided for information\nonly\n", ""},
      {"an opening inside a line is none", "see TERMS OF USE: below\n",
       "see TERMS OF USE: below\n"},
      {"CR LF line ends",
       "NOTICE: The expiration date displayed in this record is\r\nmore\r\n\r\nDomain: x\r\n",
       "Domain: x\r\n"},
      {"no final line feed", "a: b\n\nTERMS OF USE: x", "a: b\n\n"},
      {"RDAP notices",
       "domain: example.com\n\n% Terms of Use\n% Service subject to Terms.\n\n"
       "% RDDS Inaccuracy Complaint Form\n% https://icann.org/wicf\n",
       "domain: example.com\n\n% RDDS Inaccuracy Complaint Form\n% https://icann.org/wicf\n"},
      {"nothing to hide", "domain: example.com\n\n", "domain: example.com\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(hidden(c.answer), c.kept) << c.name;
}

// A server's colours are looked through, and those of the dropped lines
// kept in their order: the lines that stay look as they did.
TEST(HideLegalNotices, KeepsTheColoursOfWhatItDrops) {
  struct Case {
    const char* name;
    std::string answer;
    std::string kept;
  };
  // Dropped sequences are written before the next line that stays, a frame's ahead of its
  // opening's. The last row has no such line, so finish() appends the red one after the final line
  // feed.
  const Case cases[] = {
      {"a coloured opening",
       "\x1b[90mNOTICE: The expiration date displayed in this record\x1b[0m\nmore\n\n"
       "\x1b[1mDomain\x1b[0m: x\n",
       "\x1b[90m\x1b[0m\x1b[1mDomain\x1b[0m: x\n"},
      {"a colour that a notice opens reaches the field",
       "\x1b[31mTERMS OF USE: a\nb\n\nDomain: x\x1b[0m\n", "\x1b[31mDomain: x\x1b[0m\n"},
      {"a coloured frame line",
       "\x1b[2m#\x1b[0m\n# ARIN WHOIS data and services are subject to the Terms of Use\n\n"
       "NetRange: x\n",
       "\x1b[2m\x1b[0mNetRange: x\n"},
      {"colours of a notice at the end", "Domain: x\nTERMS OF USE: \x1b[31ma",
       "Domain: x\n\x1b[31m"},
  };
  for (const auto& c : cases) EXPECT_EQ(hidden(c.answer), c.kept) << c.name;
}

TEST(HideLegalNotices, CountsWhatItHides) {
  std::string text = "\n" + ARIN_TERMS + "\nNetRange: x\n\n" + NOTICE;
  const HiddenNotices hidden = hide_legal_notices(text);
  EXPECT_EQ(hidden.notices, 2u);
  // The ARIN frame and block, the blank line after them and the expiration paragraph: 10 lines.
  // The blank line before each notice stays and is not counted.
  EXPECT_EQ(hidden.lines, 6u + 1u + 3u);
  EXPECT_EQ(text, "\nNetRange: x\n\n");
}

TEST(HideLegalNotices, LeavesAnAnswerWithoutNoticesWhereItIs) {
  // Far longer than a string can hold inside itself, so data() points to a separate buffer whose
  // address tells whether it was replaced.
  std::string text(100000, 'x');
  text += "\nDomain: x\n";
  const std::string before = text;
  // Taken after the append, which may move the buffer.
  const char* data = text.data();
  EXPECT_EQ(hide_legal_notices(text).notices, 0u);
  EXPECT_EQ(text, before);
  // Equal contents would also pass if the filtered copy were moved in; the same address shows that
  // it was not.
  EXPECT_EQ(text.data(), data);
}

// Each opening is a line that its own row opens, and no two rows open the
// same notices.
TEST(LegalNoticesTable, EveryRowIsReachableAndSaysWhereItWasRead) {
  std::set<std::string_view> openings;
  for (const LegalNotice& notice : LEGAL_NOTICES) {
    EXPECT_FALSE(notice.read_in.empty()) << notice.opening;
    EXPECT_TRUE(openings.insert(notice.opening).second) << notice.opening;
    // Meets both conditions of a row: "The data in " and " is provided" are simply joined, and an
    // empty second part adds nothing.
    std::string line = std::string(notice.opening) + std::string(notice.also) + "\n";
    EXPECT_EQ(hidden(line), "") << notice.opening;
  }
}

}  // namespace
}  // namespace regscope
