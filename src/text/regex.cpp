/*
 * Turns a pattern into a compiled RE2 in steps: constant_regex looks in its cache and on a miss
 * calls compile_regex, which has unicode_pattern rewrite the classes before RE2 sees the text.
 * Failures come back as an Error up to constant_regex, which ends the process instead.
 */
#include "text/regex.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace regscope {
namespace {

// The code points with the Unicode White_Space property, as class items.
constexpr std::string_view WHITE_SPACE_ITEMS =
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
    "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";

}  // namespace

Result<std::string> unicode_pattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  // Whether the scan is between "[" and its closing "]", where the white space items must go in
  // without brackets of their own.
  bool in_class = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Takes the backslash and the next character as a pair, so "\]" does not close a class and the
    // "s" after an escaped backslash stays a plain letter. A lone backslash at the end is copied
    // for RE2 to refuse.
    if (c == '\\' && i + 1 < pattern.size()) {
      const char next = pattern[++i];
      switch (next) {
        case 's':
          if (in_class) {
            out += WHITE_SPACE_ITEMS;
          } else {
            out += '[';
            out += WHITE_SPACE_ITEMS;
            out += ']';
          }
          continue;
        case 'd':
          out += "\\p{Nd}";
          continue;
        case 'S':
        case 'D':
          if (in_class) {
            return Error{"Unsupported pattern",
                         std::string("\\") + next + " inside a character class"};
          }
          if (next == 'S') {
            out += "[^";
            out += WHITE_SPACE_ITEMS;
            out += ']';
          } else {
            out += "\\P{Nd}";
          }
          continue;
        default:
          out += '\\';
          out += next;
          continue;
      }
    }
    if (in_class) {
      if (c == ']') in_class = false;
    } else if (c == '[') {
      in_class = true;
      out += c;
      // A "]" or "^]" right after the opening bracket is a literal member.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      // Copied here so that the check for "]" above does not take it for the end: in "[]\d]" the
      // class closes at the second one.
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      continue;
    }
    out += c;
  }
  return out;
}

Result<std::unique_ptr<const RE2>> compile_regex(std::string_view pattern) {
  auto rewritten = unicode_pattern(pattern);
  if (!rewritten) return rewritten.error();
  RE2::Options options;
  // The error text goes to the caller in the cause, so RE2 need not log it too.
  options.set_log_errors(false);
  options.set_encoding(RE2::Options::EncodingUTF8);
  // RE2's memory budget for one pattern, 64 MiB.
  options.set_max_mem(64 << 20);
  auto regex = std::make_unique<const RE2>(rewritten.value(), options);
  if (!regex->ok()) return Error{"Invalid pattern", regex->error()};
  return std::unique_ptr<const RE2>(std::move(regex));
}

const RE2& constant_regex(const char* pattern) {
  // Held during compilation too, so two threads asking for the same new pattern compile it once.
  static std::mutex mutex;
  // Keyed by the pattern's text, not its address. Entries are never removed and each RE2 is on the
  // heap, so returned references stay valid as the map grows.
  static std::map<std::string, std::unique_ptr<const RE2>, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto found = cache.find(pattern); found != cache.end()) return *found->second;
  auto compiled = compile_regex(pattern);
  if (!compiled) {
    std::fprintf(stderr, "regscope: bad built-in pattern %s: %s\n", pattern,
                 compiled.error().cause.c_str());
    std::abort();
  }
  return *cache.emplace(pattern, std::move(compiled).value()).first->second;
}

}  // namespace regscope
