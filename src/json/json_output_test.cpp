/*
 * Checks the text JsonOutput leaves on a stream. Every test but the last passes a callback to one
 * helper, which runs it on a fresh writer and returns the finished text. Strings and nlohmann
 * documents are held against literals, a parse back or dump(2); values of a parsed tape are then
 * held against what the writer makes of the nlohmann document of the same text, so that comparison
 * leans on the earlier ones.
 */
#include "json/json_output.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture/shared_fixtures.hpp"
#include "support/parsed_json.hpp"

namespace regscope {
namespace {

using nlohmann::json;

std::string written(const std::function<void(JsonOutput&)>& write) {
  // The stream outlives the inner block: the writer's destructor flushes its buffer at the closing
  // brace, and reading the stream before that could miss the tail.
  std::ostringstream out;
  {
    JsonOutput output(out);
    write(output);
  }
  return out.str();
}

TEST(JsonOutput, TerminalControlsBecomeEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string json;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\x7fb" would be
  // one escape, not DEL and a b.
  const Case cases[] = {
      {"DEL",
       "a\x7f"
       "b",
       R"("a\u007fb")"},
      {"C1 CSI",
       "\xc2\x9b"
       "31m",
       R"("\u009b31m")"},
      {"a C2 that starts no control", "\xc2\xa9", "\"\xc2\xa9\""},
      {"right-to-left override", "x\u202ey", R"("x\u202ey")"},
      {"line separator", "x\u2028y", R"("x\u2028y")"},
      {"isolates", "\u2066x\u2069", R"("\u2066x\u2069")"},
      {"joiners and quotes stay", "\u200d\u2019", "\"\u200d\u2019\""},
      {"ESC and a lone CR", "\x1b]0;t\a\r", R"("\u001b]0;t\u0007\r")"},
      {"not UTF-8",
       "a\xff"
       "b",
       "\"a\xef\xbf\xbd"
       "b\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](JsonOutput& out) { out.string(c.text); }), c.json) << c.name;
    // The same through the serializer.
    EXPECT_EQ(written([&](JsonOutput& out) { out.value(json(c.text), 0); }), c.json) << c.name;
  }
}

// A long string is escaped in pieces and its bytes are filtered as they
// pass: neither may split a character or a control.
TEST(JsonOutput, LongStringsKeepEveryCharacterWhole) {
  for (const std::string character : {"\u00e9", "\u20ac", "\U0001f600", "\u202e", "\xc2\x9b"}) {
    // The lead shifts where characters fall against any fixed cut. For a three-byte character, a
    // cut at byte 12 falls between two characters with lead 0, but after the second byte of one
    // with lead 1.
    for (size_t lead = 0; lead < 8; ++lead) {
      std::string text(lead, 'x');
      while (text.size() < 300 * 1024) text += character;
      const std::string out = written([&](JsonOutput& output) { output.string(text); });
      // Parsed back because U+202E and U+009B leave as escapes, so the raw bytes differ from the
      // input.
      const json parsed = json::parse(out);
      EXPECT_EQ(parsed.get<std::string>(), text) << lead;
      // No input holds U+FFFD, so finding one means a character was cut and its parts replaced.
      EXPECT_EQ(out.find("\xef\xbf\xbd"), std::string::npos) << lead;
    }
  }
}

TEST(JsonOutput, ValuesAsDumpWritesThemAtTheirDepth) {
  const json value = json::parse(R"({"b": [1, {"c": "d"}], "a": {}})");
  EXPECT_EQ(written([&](JsonOutput& out) {
              out.raw("{\n  \"x\": ");
              // The caller has already written the first line's start; the indent of 2 applies to
              // the lines after it, putting "a" at four spaces and the closing brace at two.
              out.value(value, 2);
              out.raw("\n}");
            }),
            json({{"x", value}}).dump(2));
}

// A parsed answer is written as the library writes the document it parses
// from the same text: members by name, a repeated name once, numbers in
// its forms, strings with its escapes and every terminal control filtered.
TEST(JsonOutput, ParsedValuesAsTheLibraryWritesThem) {
  std::vector<std::string> texts = {
      R"({})",
      R"([])",
      R"({"b": [1, {"c": "d"}], "a": {}, "e": [[], {}, [[]]]})",
      R"([0, -1, -0, 18446744073709551615, -9223372036854775808, 1.5e300, -0.0, 1E-5, 2.50, 1e-400])",
      R"({"s": "\u00e9\ud83d\ude00\n\"\\/\b\f\r\t\u0001\u001f\u007f\u0080\u009b\u202e\u2028", "t": true, "f": false, "n": null})",
      R"({"dup": 1, "dup": [2], "x": {"dup": 3, "dup": 4}, "": "", "B": 0, "a": 0, "\u00e9": 1})",
      "[\"" + std::string(200 * 1024, 'x') + "\u00e9\"]",
  };
  if (test_support::shared_fixtures_dir()) {
    for (const char* file : {"rdap/arin-ip-192.198.0.0.json", "rdap/ripe-autnum-205697.json",
                             "rdap/rfc9537-example.com.json", "rdap/csc-arstechnica.com.json"}) {
      texts.push_back(test_support::read_shared_fixture(file).value_or("null"));
    }
  }
  for (const std::string& text : texts) {
    // Held in a variable because root() is only a view into the tape this object owns.
    const ParsedJson parsed = test_support::parsed_json(text);
    for (const unsigned indent : {0u, 6u}) {
      EXPECT_EQ(written([&](JsonOutput& out) { out.value(parsed.root(), indent); }),
                written([&](JsonOutput& out) { out.value(json::parse(text), indent); }))
          << text.substr(0, 200);
    }
  }
}

TEST(JsonOutput, TerminalSafeJsonOfAText) {
  EXPECT_EQ(terminal_safe_json("[\"\x7f\"]"), R"(["\u007f"])");
}

}  // namespace
}  // namespace regscope
