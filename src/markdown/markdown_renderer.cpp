/*
 * Turns the events of a Markdown parser into one string for the terminal. The loop in
 * render_markdown pulls one event at a time, passes starts and ends to two handlers and appends
 * text, inline code, HTML and breaks itself. They share one RenderState: the output so far, and
 * the flags and list stack by which a start decides how later text looks until its end. Strings
 * from the parser go through neutralize_parsed before styles are added, since decoded character
 * references can hold control characters and our own escapes must survive.
 */
#include "markdown/markdown_renderer.hpp"

#include <algorithm>
#include <vector>

#include "markdown/markdown_events.hpp"
#include "markdown/markdown_styles.hpp"
#include "markdown/parsed_text.hpp"
#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

constexpr int RULE_WIDTH = 80;

// Lists nested deeper than this are indented like this depth. No real answer
// nests that far, and indenting every further level would make the output
// grow with the square of the nesting: 100 KB of "- " would take gigabytes.
constexpr size_t MAX_INDENTED_LIST_DEPTH = 32;

struct RenderState {
  std::string output;
  bool in_code_block = false;
  bool in_heading = false;
  int heading_level = 1;  // kept after the heading ends
  // Plain flags, not counters: an inner emphasis that ends clears its flag
  // even while an outer one is open.
  bool in_strong = false;
  bool in_emphasis = false;
  std::vector<bool> list_stack;  // innermost last; true for an ordered list
};

// The order of the tests is the precedence, and one style applies at a time: `***both***` comes
// out as strong alone, and emphasis inside a heading keeps the heading's style.
TextStyle text_style(const RenderState& state) {
  if (state.in_code_block) return CODE_STYLE;
  if (state.in_heading) return HEADING_STYLES[static_cast<size_t>(state.heading_level - 1)];
  if (state.in_strong) return STRONG_STYLE;
  if (state.in_emphasis) return EMPHASIS_STYLE;
  return {};
}

// `[^>]` matches line feeds too, so a tag spread over several lines goes whole. A `<` with no `>`
// after it stays as text.
std::string without_tags(std::string_view html) {
  std::string text(html);
  RE2::GlobalReplace(&text, constant_regex("<[^>]*>"), "");
  return text;
}

// Built by appending, since the character takes three bytes in UTF-8 and cannot be the fill
// character of a std::string.
std::string horizontal_rule() {
  std::string rule;
  for (int i = 0; i < RULE_WIDTH; ++i) rule += "─";
  return rule;
}

void start_element(const MarkdownEvent& event, RenderState& state) {
  std::string& out = state.output;
  switch (event.element) {
    case MarkdownElement::Paragraph:
      // Starts a new line unless the output is already at one. After a bullet or a quote marker it
      // is not, so a loose item reads "• ", then its text on the next line.
      if (!out.empty() && out.back() != '\n') out += '\n';
      break;
    case MarkdownElement::Heading:
      out += '\n';
      state.in_heading = true;
      // Keeps the index in text_style within 0 to 5.
      state.heading_level = std::clamp(event.heading_level, 1, 6);
      break;
    case MarkdownElement::BlockQuote:
      out += styled("▍ ", MUTED_STYLE);
      break;
    case MarkdownElement::CodeBlock:
      out += "\n```";
      if (!event.info.empty()) out += styled(neutralize_parsed(event.info), MUTED_STYLE);
      out += '\n';
      state.in_code_block = true;
      break;
    case MarkdownElement::List:
      state.list_stack.push_back(event.ordered);
      out += '\n';
      break;
    case MarkdownElement::ListItem:
      // With an empty stack the size less one would wrap around and back() would be undefined.
      if (state.list_stack.empty()) break;
      // The outermost list has no indent, the second level two spaces, and level 32 and deeper 62.
      out.append(2 * (std::min(state.list_stack.size(), MAX_INDENTED_LIST_DEPTH) - 1), ' ');
      // Every item of an ordered list is "1. ": there is no item counter.
      out += state.list_stack.back() ? "1. " : "• ";
      break;
    case MarkdownElement::Emphasis:
      state.in_emphasis = true;
      break;
    case MarkdownElement::Strong:
      state.in_strong = true;
      break;
    case MarkdownElement::Link:
      // The target is written as the link opens, and the label follows as ordinary text events:
      // `[Doc](page "T")` gives "T (page)Doc".
      if (event.title.empty()) {
        out += styled(neutralize_parsed(event.destination), LINK_STYLE);
      } else {
        out += styled(neutralize_parsed(event.title), LINK_STYLE);
        out += " (";
        out += styled(neutralize_parsed(event.destination), MUTED_STYLE);
        out += ')';
      }
      break;
    case MarkdownElement::Image:  // handled by the caller, which holds the picture budget
    case MarkdownElement::Other:
      break;
  }
}

void end_element(const MarkdownEvent& event, RenderState& state) {
  std::string& out = state.output;
  switch (event.element) {
    case MarkdownElement::Paragraph:
    case MarkdownElement::BlockQuote:
    case MarkdownElement::ListItem:
      out += '\n';
      break;
    case MarkdownElement::Heading:
      out += '\n';
      state.in_heading = false;
      break;
    case MarkdownElement::CodeBlock:
      // The code's own last line feed puts this fence on a line of its own.
      out += "```\n\n";
      state.in_code_block = false;
      break;
    case MarkdownElement::List:
      out += '\n';
      // pop_back on an empty vector is undefined, so an end without a list is let pass.
      if (!state.list_stack.empty()) state.list_stack.pop_back();
      break;
    case MarkdownElement::Emphasis:
      state.in_emphasis = false;
      break;
    case MarkdownElement::Strong:
      state.in_strong = false;
      break;
    case MarkdownElement::Link:
    case MarkdownElement::Image:
    case MarkdownElement::Other:
      break;
  }
}

}  // namespace

std::string render_markdown(std::string_view markdown, bool show_images,
                            const ImageContext& images) {
  RenderState state;
  // Made afresh for each call, so the pictures of one answer take nothing from the next.
  PictureBudget budget;
  MarkdownEventReader reader(markdown);
  while (auto event = reader.next()) {
    switch (event->kind) {
      case MarkdownEventKind::Start:
        // The alt text comes afterwards as ordinary text events, so it follows whatever
        // render_image wrote.
        if (event->element == MarkdownElement::Image) {
          render_image(event->destination, event->title, show_images, images, budget, state.output);
        } else {
          start_element(*event, state);
        }
        break;
      case MarkdownEventKind::End:
        end_element(*event, state);
        break;
      case MarkdownEventKind::Text:
        state.output += styled(neutralize_parsed(event->text), text_style(state));
        break;
      case MarkdownEventKind::InlineCode:
        state.output += styled(neutralize_parsed(event->text), CODE_STYLE);
        break;
      case MarkdownEventKind::Html:
        // Tags go first, so a control character inside a tag disappears with it and leaves no
        // visible mark.
        state.output += neutralize_parsed(without_tags(event->text));
        break;
      case MarkdownEventKind::SoftBreak:
        state.output += ' ';
        break;
      case MarkdownEventKind::HardBreak:
        state.output += '\n';
        break;
      case MarkdownEventKind::ThematicBreak:
        state.output += styled(horizontal_rule(), MUTED_STYLE);
        state.output += '\n';
        break;
    }
  }
  // A member of a local is not moved implicitly; without std::move the whole text would be copied.
  return std::move(state.output);
}

}  // namespace regscope
