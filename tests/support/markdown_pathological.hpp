#pragma once

// The shapes of Markdown that CommonMark parsers are known to handle badly
// (after the list of pathological inputs that cmark tests itself against),
// each built at any size. The renderer's benchmark times every one, and its
// tests check which road each takes.

#include <cstddef>
#include <string>
#include <vector>

namespace regscope::test_support {

enum class MarkdownRoad {
  Rendered,  // within the bounds: parsed and rendered
  Ordinary,  // refused before parsing: the answer goes the ordinary road
};

struct PathologicalMarkdown {
  const char* name;
  // The input of about `bytes` bytes (never more).
  std::string (*build)(size_t bytes);
  // The road at 1 MiB.
  MarkdownRoad road;
  // Benchmark budget in CPU time on the reference machine (2 shared cores), for the
  // input at 1 MiB and, when that is refused, at the largest size the
  // bounds let through.
  double budget_ms;
};

// `unit` repeated as often as fits in `bytes`.
inline std::string repeated(const std::string& unit, size_t bytes) {
  std::string out;
  out.reserve(bytes);
  for (size_t i = 0; i + unit.size() <= bytes; i += unit.size()) out += unit;
  return out;
}

// `open` repeated, the middle, then `close` repeated as often.
inline std::string nested(const std::string& open, const std::string& middle,
                          const std::string& close, size_t bytes) {
  const size_t count =
      bytes > middle.size() ? (bytes - middle.size()) / (open.size() + close.size()) : 0;
  std::string out;
  out.reserve(bytes);
  for (size_t i = 0; i < count; ++i) out += open;
  out += middle;
  for (size_t i = 0; i < count; ++i) out += close;
  return out;
}

// Lines of `marker` indented two more spaces each, as deep as fits in half
// of `bytes`, then blank lines for the rest.
inline std::string nested_list_then_blank_lines(size_t bytes, size_t max_levels) {
  std::string out;
  out.reserve(bytes);
  for (size_t level = 0; level < max_levels; ++level) {
    const std::string line = std::string(2 * level, ' ') + "- a\n";
    if (out.size() + line.size() > bytes / 2) break;
    out += line;
  }
  while (out.size() < bytes) out += '\n';
  return out;
}

inline const std::vector<PathologicalMarkdown>& pathological_markdown() {
  using enum MarkdownRoad;
  static const std::vector<PathologicalMarkdown> table = {
      {"nested strong emphasis", [](size_t b) { return nested("*a **a ", "b", " a** a*", b); },
       Rendered, 1500},
      {"emphasis closers without openers", [](size_t b) { return repeated("a_ ", b); }, Rendered,
       1500},
      {"emphasis openers without closers", [](size_t b) { return repeated("_a ", b); }, Rendered,
       1500},
      {"mismatched emphasis", [](size_t b) { return repeated("*a_ ", b); }, Rendered, 1500},
      {"emphasis in multiples of three", [](size_t b) { return "a**b" + repeated("c* ", b - 4); },
       Rendered, 1500},
      {"link closers without openers", [](size_t b) { return repeated("a]", b); }, Rendered, 1500},
      {"link openers without closers", [](size_t b) { return repeated("[a", b); }, Rendered, 1500},
      {"link openers and emphasis closers", [](size_t b) { return repeated("[ a_", b); }, Rendered,
       1500},
      {"pattern [ (]( repeated", [](size_t b) { return repeated("[ (](", b); }, Rendered, 1500},
      {"pattern ![[]() repeated", [](size_t b) { return repeated("![[]()", b); }, Ordinary, 500},
      {"nested brackets", [](size_t b) { return nested("[", "a", "]", b); }, Rendered, 1500},
      {"nested block quotes", [](size_t b) { return repeated("> ", b - 1) + "a"; }, Rendered, 1500},
      {"nested list markers", [](size_t b) { return repeated("- ", b - 1) + "a"; }, Rendered, 1500},
      {"deeply nested lists",
       [](size_t b) { return nested_list_then_blank_lines(b, 1000).substr(0, b / 2); }, Rendered,
       1500},
      {"blank lines in deeply nested lists",
       [](size_t b) { return nested_list_then_blank_lines(b, 1000); }, Ordinary, 500},
      {"backtick runs",
       [](size_t b) {
         std::string out;
         for (size_t run = 1; out.size() + run + 1 <= b; ++run) out += "e" + std::string(run, '`');
         return out;
       },
       Rendered, 1500},
      {"unclosed links with angle brackets", [](size_t b) { return repeated("[a](<b", b); },
       Rendered, 1500},
      {"unclosed links", [](size_t b) { return repeated("[a](b", b); }, Rendered, 1500},
      {"unclosed HTML comments", [](size_t b) { return "</" + repeated("<!--", b - 2); }, Rendered,
       1500},
      {"HTML openers and closers", [](size_t b) { return repeated("<>", b); }, Rendered, 1500},
      {"HTML processing instructions", [](size_t b) { return repeated("a <?", b); }, Rendered,
       1500},
      {"HTML CDATA openers", [](size_t b) { return repeated("a <![CDATA[", b); }, Rendered, 1500},
      {"HTML declarations", [](size_t b) { return repeated("a <!A", b); }, Rendered, 1500},
      {"backslashes", [](size_t b) { return repeated("\\", b); }, Rendered, 1500},
      {"many link references",
       [](size_t b) {
         std::string out;
         for (size_t i = 0; out.size() < b / 2; ++i) out += "[" + std::to_string(i) + "]: u\n";
         for (size_t i = 0; out.size() + 12 <= b; ++i) out += "[" + std::to_string(i) + "] ";
         return out;
       },
       Rendered, 1500},
      {"unclosed inline code", [](size_t b) { return repeated("`a", b); }, Rendered, 1500},
      {"nested link destination parentheses",
       [](size_t b) { return "[a](" + nested("(", "", ")", b - 5) + ")"; }, Rendered, 1500},
  };
  return table;
}

}  // namespace regscope::test_support
