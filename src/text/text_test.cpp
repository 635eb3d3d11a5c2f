/*
 * Checks the text helpers on short strings whose results can be read off, then on one text longer
 * than a 32-bit offset can reach. Trimming, splitting and validation are called directly. Case
 * mapping is also called with tiny pieces, so that seams fall between the letters of a short word.
 * HugeText maps the long text and lends it as a view, so it must outlive the pieces and lines cut
 * from it, which point into its memory.
 */
#include "text/text.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace regscope {
namespace {

using testing_only::to_lower_in_pieces;
using testing_only::to_upper_in_pieces;

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim("  a b \t\r\n"), "a b");
  // None of these spaces is ASCII, so the inline loops stop at once and the Unicode helpers do all
  // the trimming.
  EXPECT_EQ(trim("\u00a0\u3000x\u2028\u0085"), "x");
  EXPECT_EQ(trim(" \u200b "), "\u200b");  // zero width space is not White_Space
  // ASCII and other spaces alternate: the inline loop takes the blank and the tab, then
  // trim_start_unicode takes U+00A0 and stops at x. The end works the same way in reverse.
  EXPECT_EQ(trim(" \t\u00a0x y\u3000 \n"), "x y");
  EXPECT_EQ(trim("\u00a0 \u3000"), "");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim_start("  a  "), "a  ");
  EXPECT_EQ(trim_end("  a  "), "  a");
}

TEST(Trim, LeavesIllFormedBytesAlone) {
  // The blanks go first; 0xFF then reaches the Unicode helpers, decodes to a negative value and
  // ends the trimming there.
  EXPECT_EQ(trim(" \xff "), "\xff");
  EXPECT_EQ(trim("\xc2"), "\xc2");
}

TEST(CaseMapping, UsesFullUnicodeMappings) {
  EXPECT_EQ(to_upper("as42424"), "AS42424");
  // The mapping may lengthen the text: one letter becomes two here, and in the U+0130 case below
  // one code point becomes two.
  EXPECT_EQ(to_upper("straße"), "STRASSE");
  EXPECT_EQ(to_lower("ÉCOLE No Match"), "école no match");
  EXPECT_EQ(to_lower("İ"), "i\u0307");
  EXPECT_EQ(to_upper(""), "");
}

// Long texts are mapped a piece at a time; every piece size must give the
// mapping of the whole text, the context of a capital sigma included.
TEST(CaseMapping, PiecesMapLikeTheWholeText) {
  // The expected texts are written out rather than taken from a whole-text call, so a mistake
  // shared by both ways of mapping still shows.
  struct Case {
    std::string in;
    std::string lower;
    std::string upper;
  };
  // Greek: capital sigma U+03A3, small sigma U+03C3, final sigma U+03C2.
  const Case cases[] = {
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", "\u039f\u0394\u039f\u03a3"},
      {"\u039f\u03a3 \u039f\u03a3", "\u03bf\u03c2 \u03bf\u03c2", "\u039f\u03a3 \u039f\u03a3"},
      {"\u0391\u03a3\u0391", "\u03b1\u03c3\u03b1", "\u0391\u03a3\u0391"},
      {"\u03a3", "\u03c3", "\u03a3"},
      {"1\u03a3", "1\u03c3", "1\u03a3"},
      {"\u0391\u03a3'.", "\u03b1\u03c2'.", "\u0391\u03a3'."},
      {"\u0391\u03a3'.\u0391", "\u03b1\u03c3'.\u03b1", "\u0391\u03a3'.\u0391"},
      {"\u0391'\u0301.\u03a3", "\u03b1'\u0301.\u03c2", "\u0391'\u0301.\u03a3"},
      {"\u0391\u03a3\u03a3\u03a3", "\u03b1\u03c3\u03c3\u03c2", "\u0391\u03a3\u03a3\u03a3"},
      {"\u0391\u03a31", "\u03b1\u03c21", "\u0391\u03a31"},
      {"\u03c2\u03c3", "\u03c2\u03c3", "\u03a3\u03a3"},
      {"stra\u00dfe \u0130 \u00c9COLE \ufb01", "stra\u00dfe i\u0307 \u00e9cole \ufb01",
       "STRASSE \u0130 \u00c9COLE FI"},
      {"\u65e5\u672c AS42424 \U0001d49c", "\u65e5\u672c as42424 \U0001d49c",
       "\u65e5\u672c AS42424 \U0001d49c"},
      // Ill-formed bytes become U+FFFD, which is not cased.
      {"\u0391\xff\u03a3\x80\x80\x80\x80\u03a3", "\u03b1\ufffd\u03c3\ufffd\ufffd\ufffd\ufffd\u03c3",
       "\u0391\ufffd\u03a3\ufffd\ufffd\ufffd\ufffd\u03a3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_lower(c.in), c.lower) << c.in;
    EXPECT_EQ(to_upper(c.in), c.upper) << c.in;
    // A size of 1 makes each well-formed character its own piece, since piece_end moves past
    // continuation bytes; the full size makes a single piece. For U+0391 U+03A3 in pieces of 1,
    // the sigma is mapped as "a" plus sigma, comes out final, and the "a" is dropped.
    for (size_t piece = 1; piece <= c.in.size(); ++piece) {
      EXPECT_EQ(to_lower_in_pieces(c.in, piece), c.lower) << c.in << " in pieces of " << piece;
      EXPECT_EQ(to_upper_in_pieces(c.in, piece), c.upper) << c.in << " in pieces of " << piece;
    }
  }
}

TEST(SplitLines, FollowsTheLineConvention) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("a"), Lines{"a"});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\n\nb"), (Lines{"a", "", "b"}));
  // A carriage return counts as part of the line end only right before a line feed, so this one
  // stays in the line.
  EXPECT_EQ(split_lines("a\rb\n"), Lines{"a\rb"});
  // The line feed ends one empty line, and nothing is left after it to make a second.
  EXPECT_EQ(split_lines("\n"), Lines{""});
  EXPECT_EQ(split_lines("\r\n\r\n"), (Lines{"", ""}));
}

TEST(SplitWhitespace, SplitsAtUnicodeRuns) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split_whitespace("refer:   whois.ripe.net  x"),
            (Pieces{"refer:", "whois.ripe.net", "x"}));
  EXPECT_EQ(split_whitespace("a\u00a0b\u3000c"), (Pieces{"a", "b", "c"}));
  EXPECT_EQ(split_whitespace("  "), Pieces{});
}

TEST(Utf8, AcceptsWellFormedRejectsTheRest) {
  EXPECT_TRUE(is_valid_utf8(""));
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("é€𝄞"));
  EXPECT_FALSE(is_valid_utf8("\xe9"));              // Latin-1 e acute
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  // The first two bytes of a three-byte sequence: decoding must stop at the end of the text.
  EXPECT_FALSE(is_valid_utf8("ab\xe2\x82"));        // truncated
}

// The Unicode White_Space property, from PropList.txt.
TEST(WhiteSpace, ExactlyTheWhiteSpaceCodePoints) {
  const std::vector<char32_t> white_space = {
      0x0009, 0x000a, 0x000b, 0x000c, 0x000d, 0x0020, 0x0085, 0x00a0, 0x1680,
      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
      0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000,
  };
  // Surrogates are included, as the function takes a number and decodes nothing. ASSERT stops at
  // the first mismatch; without ICU that would be U+0085, the first listed code point beyond
  // ASCII.
  for (char32_t c = 0; c <= 0x10ffff; ++c) {
    const bool listed = std::find(white_space.begin(), white_space.end(), c) != white_space.end();
    ASSERT_EQ(is_unicode_white_space(c), listed) << std::hex << static_cast<uint32_t>(c);
  }
}

// More than 2 GiB of text for the price of a few MiB: the first 2 GiB are
// one small block of zero bytes mapped again and again, the rest an
// ordinary writable page range. Every byte past 2 GiB is in that rest.
class HugeText {
 public:
  static constexpr size_t BLOCK = size_t{2} << 20;
  // 2^31 bytes, an exact multiple of BLOCK: 1024 mappings fill it without running into the tail.
  static constexpr size_t ZEROS = size_t{INT32_MAX} + 1;
  static constexpr size_t TAIL = size_t{1} << 20;

  HugeText() {
    // Reserving the whole range first keeps it contiguous and gives the MAP_FIXED calls below
    // addresses that belong to this object, as MAP_FIXED replaces whatever is mapped there.
    void* reserved =
        mmap(nullptr, ZEROS + TAIL, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return;
    // Set before the steps that can still fail, so the destructor releases the whole range even
    // when mapped() stays false.
    data_ = static_cast<char*>(reserved);
    const int block = memfd_create("regscope-zeros", MFD_CLOEXEC);
    bool ok = block >= 0 && ftruncate(block, BLOCK) == 0;
    for (size_t at = 0; ok && at < ZEROS; at += BLOCK) {
      ok = mmap(data_ + at, BLOCK, PROT_READ, MAP_SHARED | MAP_FIXED | MAP_POPULATE, block, 0) !=
           MAP_FAILED;
    }
    ok = ok && mmap(data_ + ZEROS, TAIL, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
    // The mappings keep the memory alive after the descriptor is closed.
    if (block >= 0) close(block);
    mapped_ = ok;
  }
  ~HugeText() {
    if (data_ != nullptr) munmap(data_, ZEROS + TAIL);
  }
  HugeText(const HugeText&) = delete;
  HugeText& operator=(const HugeText&) = delete;

  // Must be true before text() is read or anything is written: after a failure the range may be
  // absent or still inaccessible.
  bool mapped() const { return mapped_; }
  // Writes past the 2 GiB of zeros, `at` bytes into the rest.
  void write_past_zeros(size_t at, std::string_view bytes) {
    // There is no bounds check: `at` plus the length must stay within TAIL.
    std::memcpy(data_ + ZEROS + at, bytes.data(), bytes.size());
  }
  std::string_view text() const { return {data_, ZEROS + TAIL}; }

 private:
  char* data_ = nullptr;
  bool mapped_ = false;
};

// Offsets past INT32_MAX, where a 32-bit offset turns negative.
TEST(HugeText, HelpersWorkPastTwoGibibytes) {
  HugeText huge;
  if (!huge.mapped()) GTEST_SKIP() << "cannot map 2 GiB of address space";
  const std::string_view text = huge.text();
  const size_t mark = HugeText::ZEROS + 100;
  huge.write_past_zeros(100, "\u00e9\u3000y\r\nz");  // é, ideographic space, y, CRLF, z
  // These spaces take 2 + 1 + 3 = 6 bytes and so end exactly at the end of the text.
  huge.write_past_zeros(HugeText::TAIL - 6, "\u00a0 \u2028");

  EXPECT_TRUE(is_valid_utf8(text));
  const auto pieces = split_whitespace(text);
  ASSERT_EQ(pieces.size(), 3u);
  // From `mark`: é takes bytes 0 and 1, U+3000 bytes 2 to 4, y byte 5, CR 6, LF 7 and z 8. The
  // first piece is therefore the zeros and é, as NUL is not white space.
  EXPECT_EQ(pieces[0].size(), mark + 2);
  EXPECT_EQ(pieces[1], "y");
  EXPECT_EQ(pieces[2].data(), text.data() + mark + 8);
  EXPECT_EQ(pieces[2].size(), text.size() - 6 - (mark + 8));
  const auto lines = split_lines(text);
  ASSERT_EQ(lines.size(), 2u);
  // The line ends before the CR at byte 6; the next starts after the LF, at byte 8.
  EXPECT_EQ(lines[0].size(), mark + 6);
  EXPECT_EQ(lines[1].data(), text.data() + mark + 8);
  EXPECT_EQ(trim(text).size(), text.size() - 6);

  // Overwrites the second byte of é, leaving its lead byte without a continuation, so validation
  // has to notice an error past 2 GiB.
  huge.write_past_zeros(101, "\xff");
  EXPECT_FALSE(is_valid_utf8(text));
}

}  // namespace
}  // namespace regscope
