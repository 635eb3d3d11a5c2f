#pragma once

// Whether an answer is Markdown, judged from its text alone: a single hit of
// any one of a few tell-tale patterns is enough.

#include <array>
#include <string_view>

namespace regscope {

// Tried in this order; the first that matches anywhere in the text decides.
// Default regex mode: "^" anchors only at the start of the whole text and "."
// stops at a line feed, so the inline patterns stay within one line.
inline constexpr std::array<const char*, 10> MARKDOWN_PATTERNS = {
    R"(^#{1,6}\s)",      // a heading at the very start
    R"(\*\*.*\*\*)",     // strong emphasis
    R"(\*.*\*)",         // emphasis
    R"(`.*`)",           // inline code
    R"(```)",            // a code fence
    R"(^\s*[-*+]\s)",    // a bullet item at the start
    R"(^\s*\d+\.\s)",    // a numbered item at the start
    R"(\[.*\]\(.*\))",   // a link
    R"(!\[.*\]\(.*\))",  // an image
    R"(^\s*>)",          // a block quote at the start
};

// True when the (untrimmed, UTF-8) answer is to be rendered as Markdown.
bool is_markdown(std::string_view text);

}  // namespace regscope
