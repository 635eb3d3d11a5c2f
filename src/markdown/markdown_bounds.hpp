#pragma once

// What a Markdown answer may cost us to render. cmark holds the whole
// document as a tree of about 105 bytes per byte of answer, and a few shapes
// of input make its time grow faster than the answer: each link closed after
// many unclosed image openers ("![") walks all of them, and each blank line
// inside deeply nested lists walks every open list. Answers beyond these
// bounds are not rendered; they go the ordinary road, neutralised, coloured
// and linked like any plain answer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace regscope {

// Far beyond what any rendering server sends, and about 110 MB of parser
// memory.
inline constexpr size_t MAX_MARKDOWN_BYTES = size_t{1} << 20;

// Image openers times closing brackets: a bound on cmark's walks over its
// bracket stack. Real answers hold a few images and a few hundred links.
inline constexpr uint64_t MAX_IMAGE_BRACKET_WORK = uint64_t{1} << 24;

// The longest run of container markers and indentation that starts a line
// (a bound on how deeply its quotes and lists can nest), times the number
// of lines: a bound on cmark's walks over its open containers.
inline constexpr uint64_t MAX_NESTING_WORK = uint64_t{1} << 24;

// Why `markdown` is not rendered ("larger than 1 MiB", "too many image
// brackets", "nested too deeply"), or nullopt when it may be. One pass over
// the text, nothing allocated.
std::optional<std::string_view> markdown_refusal(std::string_view markdown);

}  // namespace regscope
