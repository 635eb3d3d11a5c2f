/*
 * Checks that a list gives the same items however the source cuts it into reads. Each list goes
 * through TextSource and BatchLineReader, and items_of() flattens the items into strings, so that
 * a whole run is compared in one step with line numbers and refusal reasons included.
 */
#include "batch/batch_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace regscope {
namespace {

// "LINE object" for an object, "LINE !reason" for a line refused.
std::vector<std::string> items_of(std::string_view list, size_t piece = 65536,
                                  size_t bound = MAX_BATCH_LINE_BYTES) {
  TextSource source(list, piece);
  BatchLineReader reader(source, bound);
  std::vector<std::string> items;
  for (;;) {
    auto next = reader.next();
    EXPECT_TRUE(next.ok());
    // A read error fails the expectation above and also ends the loop, so a failing reader is not
    // asked for ever.
    if (!next || !next.value()) return items;
    const BatchItem& item = *next.value();
    if (item.problem) {
      EXPECT_TRUE(item.object.empty());
      EXPECT_EQ(item.problem->kind, ErrorKind::Local);
      items.push_back(std::to_string(item.line) + " !" + item.problem->message);
    } else {
      items.push_back(std::to_string(item.line) + " " + item.object);
    }
  }
}

TEST(BatchLineReader, OneObjectALineAsTyped) {
  struct Case {
    const char* name;
    // A std::string, not a C string: the list with a NUL is built from its full length of 32 bytes
    // and would otherwise be cut after "a".
    std::string list;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {"objects of every kind",
       "example.com\n192.0.2.1\n2001:db8::/32\nAS64496\nEXAMPLE-RIPE\n",
       {"1 example.com", "2 192.0.2.1", "3 2001:db8::/32", "4 AS64496", "5 EXAMPLE-RIPE"}},
      {"blank lines and comments keep their numbers",
       "# a list\n\n   \nexample.com\n  # indented\n\t\nexample.net",
       {"4 example.com", "7 example.net"}},
      {"white space around an object is not part of it; inside it is",
       "  example.com \t\n-B example\xE3\x80\x80\n",
       {"1 example.com", "2 -B example"}},
      {"a hash after the start is part of the object", "example.com # x\n", {"1 example.com # x"}},
      {"line ends of other systems", "a.example\r\nb.example\r\n", {"1 a.example", "2 b.example"}},
      {"a byte-order mark before the first line",
       "\xEF\xBB\xBF"
       "example.com\n\xEF\xBB\xBF"
       "b\n",
       {"1 example.com",
        "2 \xEF\xBB\xBF"
        "b"}},
      {"names beyond ASCII as typed",
       "b\xC3\xBC"
       "cher.example\n",
       {"1 b\xC3\xBC"
        "cher.example"}},
      {"lines that cannot be objects, and the run goes on",
       std::string("caf\xE9.example\nok.example\na\0b\nlast", 32),
       {"1 !the line is not UTF-8 text (is the list in another encoding?)", "2 ok.example",
        "3 !the line holds a NUL byte", "4 last"}},
  };
  for (const auto& c : cases) {
    // At one byte a read, "\r\n", the byte-order mark and multi-byte characters are all split
    // between reads; at 65536 each list arrives in one.
    for (const size_t piece : {1, 3, 65536}) {
      EXPECT_EQ(items_of(c.list, piece), c.items) << c.name << ", " << piece << " bytes a read";
    }
  }
}

// The line of exactly 2048 bytes passes and the one of 2049 does not. The million-byte line is far
// larger than the stream's buffer, so it is dropped piece by piece, and the fourth line shows that
// its end was still found and counted.
TEST(BatchLineReader, ALineOverTheBoundIsRefusedAndTheNextRead) {
  const std::string list = std::string(MAX_BATCH_LINE_BYTES, 'a') + "\n" +
                           std::string(MAX_BATCH_LINE_BYTES + 1, 'b') + "\n" +
                           std::string(1'000'000, 'c') + "\nexample.com\n";
  const std::vector<std::string> expected = {
      "1 " + std::string(MAX_BATCH_LINE_BYTES, 'a'), "2 !the line is longer than 2048 bytes",
      "3 !the line is longer than 2048 bytes", "4 example.com"};
  EXPECT_EQ(items_of(list), expected);
  EXPECT_EQ(items_of(list, 1000), expected);
}

}  // namespace
}  // namespace regscope
