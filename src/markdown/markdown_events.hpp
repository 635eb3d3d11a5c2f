#pragma once

// The Markdown document as a stream of start, end and single events in
// document order, read through cmark with every extension off. This is the
// one place that knows cmark: its tree is adapted here to the stream the
// renderer consumes.

#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

enum class MarkdownEventKind {
  Start,
  End,
  Text,
  InlineCode,
  Html,
  SoftBreak,
  HardBreak,
  ThematicBreak,
};

// The elements that have a start and an end.
enum class MarkdownElement {
  Paragraph,
  Heading,
  BlockQuote,
  CodeBlock,
  List,
  ListItem,
  Emphasis,
  Strong,
  Link,
  Image,
  Other,
};

// One event. The views point into the reader's document and stay valid as
// long as the reader lives.
struct MarkdownEvent {
  MarkdownEventKind kind = MarkdownEventKind::Text;
  MarkdownElement element = MarkdownElement::Other;  // Start and End only
  int heading_level = 0;                             // Heading
  bool ordered = false;                              // List
  std::string_view info;         // CodeBlock: the fence's info string, empty if none
  std::string_view destination;  // Link, Image
  std::string_view title;        // Link, Image; empty when none was given
  std::string_view text;         // Text, InlineCode, Html
};

// Whether documents can be read: cmark is opened on the first call, and
// the reason when it cannot be had.
Result<void> markdown_reader_available();

// Reads one document. cmark accepts any text, so there is no failure; a
// reader without cmark (markdown_reader_available) reads no events.
class MarkdownEventReader {
 public:
  explicit MarkdownEventReader(std::string_view markdown);
  ~MarkdownEventReader();
  MarkdownEventReader(const MarkdownEventReader&) = delete;
  MarkdownEventReader& operator=(const MarkdownEventReader&) = delete;

  // The next event, or nullopt once the document is exhausted.
  std::optional<MarkdownEvent> next();

 private:
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
  // Events already made from one cmark step but not yet handed out.
  std::deque<MarkdownEvent> pending_;
};

}  // namespace regscope
