#include "json/json_output.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace regscope {
namespace {

using nlohmann::json;

std::string written(const std::function<void(JsonOutput&)>& write) {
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
    for (size_t lead = 0; lead < 8; ++lead) {
      std::string text(lead, 'x');
      while (text.size() < 300 * 1024) text += character;
      const std::string out = written([&](JsonOutput& output) { output.string(text); });
      const json parsed = json::parse(out);
      EXPECT_EQ(parsed.get<std::string>(), text) << lead;
      EXPECT_EQ(out.find("\xef\xbf\xbd"), std::string::npos) << lead;
    }
  }
}

TEST(JsonOutput, ValuesAsDumpWritesThemAtTheirDepth) {
  const json value = json::parse(R"({"b": [1, {"c": "d"}], "a": {}})");
  EXPECT_EQ(written([&](JsonOutput& out) {
              out.raw("{\n  \"x\": ");
              out.value(value, 2);
              out.raw("\n}");
            }),
            json({{"x", value}}).dump(2));
}

TEST(JsonOutput, TerminalSafeJsonOfAText) {
  EXPECT_EQ(terminal_safe_json("[\"\x7f\"]"), R"(["\u007f"])");
}

}  // namespace
}  // namespace regscope
