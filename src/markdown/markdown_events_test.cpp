/*
 * Fixes the order and content of the events that MarkdownEventReader gives for small documents.
 * events_of reads a document to its end and writes each event as a short string, so that a test
 * compares whole streams and notices a missing, extra or misplaced event. The cases cover lists,
 * code, HTML, links, breaks and invalid input.
 */
#include "markdown/markdown_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace regscope {
namespace {

// The events of a document in a compact notation: "+X" and "-X" for the
// start and end of an element, "t:..." for text, "c:..." inline code,
// "h:..." HTML, "soft", "hard", "rule".
std::vector<std::string> events_of(std::string_view markdown) {
  // Indexed by the numeric value of MarkdownElement, so the names must stay in the order of that
  // enum and grow with it.
  static const char* const ELEMENT_NAMES[] = {"p",  "h",      "quote", "codeblock", "list", "item",
                                              "em", "strong", "link",  "image",     "other"};
  std::vector<std::string> out;
  MarkdownEventReader reader(markdown);
  while (auto event = reader.next()) {
    // Computed for single events too; their element is Other, which is a valid index, and the name
    // goes unused.
    const std::string element = ELEMENT_NAMES[static_cast<int>(event->element)];
    switch (event->kind) {
      case MarkdownEventKind::Start: {
        std::string start = "+" + element;
        // Attributes are written at the start only, so a heading reads "+h1" and later "-h".
        if (event->element == MarkdownElement::Heading)
          start += std::to_string(event->heading_level);
        if (event->element == MarkdownElement::List)
          start += event->ordered ? "(ordered)" : "(bullet)";
        if (event->element == MarkdownElement::CodeBlock) {
          start.append("(").append(event->info).append(")");
        }
        if (event->element == MarkdownElement::Link || event->element == MarkdownElement::Image) {
          start.append("(").append(event->destination).append("|").append(event->title);
          start += ")";
        }
        out.push_back(start);
        break;
      }
      case MarkdownEventKind::End:
        out.push_back("-" + element);
        break;
      case MarkdownEventKind::Text:
        out.push_back("t:" + std::string(event->text));
        break;
      case MarkdownEventKind::InlineCode:
        out.push_back("c:" + std::string(event->text));
        break;
      case MarkdownEventKind::Html:
        out.push_back("h:" + std::string(event->text));
        break;
      case MarkdownEventKind::SoftBreak:
        out.push_back("soft");
        break;
      case MarkdownEventKind::HardBreak:
        out.push_back("hard");
        break;
      case MarkdownEventKind::ThematicBreak:
        out.push_back("rule");
        break;
    }
  }
  return out;
}

using Events = std::vector<std::string>;

TEST(MarkdownEvents, TightListItemsHaveNoParagraphs) {
  EXPECT_EQ(events_of("- a\n- b"),
            (Events{"+list(bullet)", "+item", "t:a", "-item", "+item", "t:b", "-item", "-list"}));
}

// The blank line between the items makes the list loose, so each item's text is wrapped in a
// paragraph.
TEST(MarkdownEvents, LooseListItemsHaveParagraphs) {
  EXPECT_EQ(events_of("1. a\n\n2. b"),
            (Events{"+list(ordered)", "+item", "+p", "t:a", "-p", "-item", "+item", "+p", "t:b",
                    "-p", "-item", "-list"}));
}

// The list is tight, but the paragraph belongs to the quote and not directly to the item.
TEST(MarkdownEvents, QuotesInsideTightItemsKeepTheirParagraphs) {
  EXPECT_EQ(events_of("- > q"), (Events{"+list(bullet)", "+item", "+quote", "+p", "t:q", "-p",
                                        "-quote", "-item", "-list"}));
}

// The info string is kept whole, with both inner spaces. Indented code loses its four leading
// spaces but keeps the blank line, and a fence with nothing inside yields no text event.
TEST(MarkdownEvents, CodeBlockIsStartOneTextEnd) {
  EXPECT_EQ(events_of("```sh  x\none\ntwo\n```"),
            (Events{"+codeblock(sh  x)", "t:one\ntwo\n", "-codeblock"}));
  EXPECT_EQ(events_of("    a\n\n    b"), (Events{"+codeblock()", "t:a\n\nb\n", "-codeblock"}));
  EXPECT_EQ(events_of("```\n```"), (Events{"+codeblock()", "-codeblock"}));
}

// A block arrives as one event with its line feeds, including a final one. Inline tags are
// separate events, and the text between them stays ordinary text.
TEST(MarkdownEvents, HtmlBlocksAndInlineHtmlAreHtmlEvents) {
  EXPECT_EQ(events_of("<div>\nx\n</div>"), (Events{"h:<div>\nx\n</div>\n"}));
  EXPECT_EQ(events_of("a <b>c</b>"), (Events{"+p", "t:a ", "h:<b>", "t:c", "h:</b>", "-p"}));
}

// An unmatched bracket and an escape can both split cmark's text nodes; the reader must still give
// one text, without the backslash.
TEST(MarkdownEvents, AdjacentTextIsOneEvent) {
  EXPECT_EQ(events_of("a [b \\* c"), (Events{"+p", "t:a [b * c", "-p"}));
}

// "%20" stays encoded in the destination while backslash escapes are resolved. The image has no
// title, so nothing follows its "|".
TEST(MarkdownEvents, LinksAndImagesCarryDestinationAndTitle) {
  EXPECT_EQ(events_of("[a](/u%20v \"T\") ![b](p\\(1\\).png)"),
            (Events{"+p", "+link(/u%20v|T)", "t:a", "-link", "t: ", "+image(p(1).png|)", "t:b",
                    "-image", "-p"}));
}

// A plain line end gives "soft" and two trailing spaces give "hard". The blank line before "---"
// makes it a rule; directly under the text it would turn the paragraph into a heading.
TEST(MarkdownEvents, InlineEventsAndBreaks) {
  EXPECT_EQ(events_of("# *a* **b** `c`\n\nx\ny  \nz\n\n---"),
            (Events{"+h1", "+em", "t:a", "-em", "t: ", "+strong", "t:b", "-strong", "t: ", "c:c",
                    "-h", "+p", "t:x", "soft", "t:y", "hard", "t:z", "-p", "rule"}));
}

// The byte 0xff can never occur in UTF-8; it comes out as the three bytes of U+FFFD.
TEST(MarkdownEvents, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(events_of("a\xff"), (Events{"+p", "t:a\xef\xbf\xbd", "-p"}));
}

// The document node itself produces no event, so the first next() already returns nullopt.
TEST(MarkdownEvents, EmptyDocumentHasNoEvents) {
  EXPECT_EQ(events_of(""), Events{});
}

}  // namespace
}  // namespace regscope
