/*
 * Turns cmark's tree into the flat event stream the renderer reads. The constructor parses the
 * whole text, merges neighbouring text nodes and sets an iterator at the root; next() then
 * advances that iterator and queues the events each step yields. A step may yield none, one or,
 * for a code block, up to three, so the queue is emptied before the iterator moves again. The
 * events hold views into cmark's nodes, which the reader owns.
 */
#include "markdown/markdown_events.hpp"

#include <cmark.h>

namespace regscope {
namespace {

// Building a string_view from a null pointer is undefined, so a missing string becomes an empty
// view here.
std::string_view view(const char* text) {
  return text == nullptr ? std::string_view{} : text;
}

// cmark keeps the paragraphs of a tight list's items in its tree; a tight
// item's text is not a paragraph to the renderer, so those produce no events.
bool is_tight_list_paragraph(cmark_node* node) {
  // Only a direct child of an item qualifies. In "- > q" the paragraph's parent is the quote, so
  // it keeps its events.
  cmark_node* item = cmark_node_parent(node);
  if (item == nullptr || cmark_node_get_type(item) != CMARK_NODE_ITEM) return false;
  cmark_node* list = cmark_node_parent(item);
  return list != nullptr && cmark_node_get_list_tight(list) != 0;
}

MarkdownElement element_of(cmark_node_type type) {
  switch (type) {
    case CMARK_NODE_PARAGRAPH:
      return MarkdownElement::Paragraph;
    case CMARK_NODE_HEADING:
      return MarkdownElement::Heading;
    case CMARK_NODE_BLOCK_QUOTE:
      return MarkdownElement::BlockQuote;
    case CMARK_NODE_CODE_BLOCK:
      return MarkdownElement::CodeBlock;
    case CMARK_NODE_LIST:
      return MarkdownElement::List;
    case CMARK_NODE_ITEM:
      return MarkdownElement::ListItem;
    case CMARK_NODE_EMPH:
      return MarkdownElement::Emphasis;
    case CMARK_NODE_STRONG:
      return MarkdownElement::Strong;
    case CMARK_NODE_LINK:
      return MarkdownElement::Link;
    case CMARK_NODE_IMAGE:
      return MarkdownElement::Image;
    default:
      return MarkdownElement::Other;
  }
}

// Start and End events are filled alike, so an End also carries its heading level, list type or
// destination.
MarkdownEvent element_event(MarkdownEventKind kind, cmark_node* node) {
  MarkdownEvent event;
  event.kind = kind;
  event.element = element_of(cmark_node_get_type(node));
  switch (event.element) {
    case MarkdownElement::Heading:
      event.heading_level = cmark_node_get_heading_level(node);
      break;
    case MarkdownElement::List:
      event.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
      break;
    case MarkdownElement::CodeBlock:
      event.info = view(cmark_node_get_fence_info(node));
      break;
    case MarkdownElement::Link:
    case MarkdownElement::Image:
      event.destination = view(cmark_node_get_url(node));
      event.title = view(cmark_node_get_title(node));
      break;
    default:
      break;
  }
  return event;
}

// The element stays Other, since it has meaning only for Start and End.
MarkdownEvent single_event(MarkdownEventKind kind, std::string_view text = {}) {
  MarkdownEvent event;
  event.kind = kind;
  event.text = text;
  return event;
}

}  // namespace

// Owns the tree and the iterator over it. The iterator goes first, as it refers to the tree's
// nodes.
struct MarkdownEventReader::Parsed {
  cmark_node* document = nullptr;
  cmark_iter* iterator = nullptr;
  ~Parsed() {
    if (iterator != nullptr) cmark_iter_free(iterator);
    if (document != nullptr) cmark_node_free(document);
  }
};

MarkdownEventReader::MarkdownEventReader(std::string_view markdown)
    : parsed_(std::make_unique<Parsed>()) {
  // Answers may hold stray bytes; validation turns them into U+FFFD so that
  // everything the renderer writes is well-formed UTF-8.
  parsed_->document =
      cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_VALIDATE_UTF8);
  // cmark splits text at every bracket or escape it considered; one run of
  // text is one event for the renderer.
  cmark_consolidate_text_nodes(parsed_->document);
  // Created only after the text nodes are merged: merging frees nodes, and an iterator should not
  // be standing on a tree that changes.
  parsed_->iterator = cmark_iter_new(parsed_->document);
}

// Defined here because unique_ptr can delete a Parsed only where that type is complete.
MarkdownEventReader::~MarkdownEventReader() = default;

std::optional<MarkdownEvent> MarkdownEventReader::next() {
  // Loops because the document node and tight paragraphs queue nothing; returning after one step
  // would end the stream too early.
  while (pending_.empty()) {
    const cmark_event_type step = cmark_iter_next(parsed_->iterator);
    if (step == CMARK_EVENT_DONE || step == CMARK_EVENT_NONE) return std::nullopt;
    cmark_node* node = cmark_iter_get_node(parsed_->iterator);
    // cmark visits leaf nodes such as text, code and breaks once, on entering, so their cases
    // below need not look at this.
    const bool entering = step == CMARK_EVENT_ENTER;
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_DOCUMENT:
        break;
      case CMARK_NODE_TEXT:
        pending_.push_back(
            single_event(MarkdownEventKind::Text, view(cmark_node_get_literal(node))));
        break;
      case CMARK_NODE_CODE:
        pending_.push_back(
            single_event(MarkdownEventKind::InlineCode, view(cmark_node_get_literal(node))));
        break;
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_HTML_INLINE:
        pending_.push_back(
            single_event(MarkdownEventKind::Html, view(cmark_node_get_literal(node))));
        break;
      case CMARK_NODE_SOFTBREAK:
        pending_.push_back(single_event(MarkdownEventKind::SoftBreak));
        break;
      case CMARK_NODE_LINEBREAK:
        pending_.push_back(single_event(MarkdownEventKind::HardBreak));
        break;
      case CMARK_NODE_THEMATIC_BREAK:
        pending_.push_back(single_event(MarkdownEventKind::ThematicBreak));
        break;
      case CMARK_NODE_CODE_BLOCK: {
        // A leaf in cmark: its start, its content as one text and its end.
        pending_.push_back(element_event(MarkdownEventKind::Start, node));
        // An empty code block gives only its start and end, with no empty text between them.
        if (auto literal = view(cmark_node_get_literal(node)); !literal.empty()) {
          pending_.push_back(single_event(MarkdownEventKind::Text, literal));
        }
        pending_.push_back(element_event(MarkdownEventKind::End, node));
        break;
      }
      case CMARK_NODE_PARAGRAPH:
        // Taken both on entering and on leaving, so the start and the end are dropped together and
        // the stream stays balanced.
        if (is_tight_list_paragraph(node)) break;
        [[fallthrough]];
      default:
        pending_.push_back(
            element_event(entering ? MarkdownEventKind::Start : MarkdownEventKind::End, node));
        break;
    }
  }
  // Taken from the front, which keeps a code block's start, text and end in order.
  MarkdownEvent event = pending_.front();
  pending_.pop_front();
  return event;
}

}  // namespace regscope
