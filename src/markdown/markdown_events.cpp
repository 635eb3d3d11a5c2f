/*
 * Turns a Markdown text into a stream of events by walking the tree that cmark parses from it. The
 * library is opened at run time through a table of function pointers, shared by all readers. A
 * reader parses the whole text when constructed; next() then advances cmark's iterator and queues
 * the events of each node, handing them out one at a time. The strings in events are views into
 * the tree, so they must not be used after the reader is destroyed.
 */
#include "markdown/markdown_events.hpp"

#include <cmark.h>

#include "text/shared_library.hpp"

namespace regscope {
namespace {

// cmark is opened when an answer is first rendered as Markdown: most
// lookups never are. Every function called, X(name) for `cmark_name`.
#define REGSCOPE_CMARK_FUNCTIONS(X) \
  X(consolidate_text_nodes)         \
  X(iter_free)                      \
  X(iter_get_node)                  \
  X(iter_new)                       \
  X(iter_next)                      \
  X(node_free)                      \
  X(node_get_fence_info)            \
  X(node_get_heading_level)         \
  X(node_get_list_tight)            \
  X(node_get_list_type)             \
  X(node_get_literal)               \
  X(node_get_title)                 \
  X(node_get_type)                  \
  X(node_get_url)                   \
  X(node_parent)                    \
  X(parse_document)

// One pointer for each name in the list above, with its type taken from the declaration in
// cmark.h. A function added to that list gets both its member here and its lookup below.
struct CmarkLibrary {
#define REGSCOPE_CMARK_MEMBER(name) decltype(&::cmark_##name) name = nullptr;
  REGSCOPE_CMARK_FUNCTIONS(REGSCOPE_CMARK_MEMBER)
#undef REGSCOPE_CMARK_MEMBER
};

// The static is initialised once, on the first call, even with several threads. A failure is kept
// as well: later calls return the same error without trying to open the library again.
const Result<CmarkLibrary>& cmark_library() {
  // The file name carries the version of the header compiled against, so the types and enum values
  // used here match the library that is loaded.
  static const Result<CmarkLibrary> opened = open_function_table<CmarkLibrary>(
      "libcmark.so." CMARK_VERSION_STRING,
      [](const SharedLibrary& library, CmarkLibrary& cmark, std::string& missing) {
#define REGSCOPE_CMARK_FIND(name) library.find("cmark_" #name, cmark.name, missing);
        REGSCOPE_CMARK_FUNCTIONS(REGSCOPE_CMARK_FIND)
#undef REGSCOPE_CMARK_FIND
      });
  return opened;
}

// Constructing a string_view from a null pointer is undefined, so null becomes an empty view. The
// result borrows the characters and does not copy them.
std::string_view view(const char* text) {
  return text == nullptr ? std::string_view{} : text;
}

// cmark keeps the paragraphs of a tight list's items in its tree; a tight
// item's text is not a paragraph to the renderer, so those produce no events.
bool is_tight_list_paragraph(const CmarkLibrary& cmark, cmark_node* node) {
  // Only a paragraph directly inside an item counts. In "- > a" its parent is the block quote, so
  // it keeps its events even when the list is tight.
  cmark_node* item = cmark.node_parent(node);
  if (item == nullptr || cmark.node_get_type(item) != CMARK_NODE_ITEM) return false;
  cmark_node* list = cmark.node_parent(item);
  return list != nullptr && cmark.node_get_list_tight(list) != 0;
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

// Start and End events of an element carry the same details, so the consumer can use a link's
// destination at its end without having remembered it from the start.
MarkdownEvent element_event(const CmarkLibrary& cmark, MarkdownEventKind kind, cmark_node* node) {
  MarkdownEvent event;
  event.kind = kind;
  event.element = element_of(cmark.node_get_type(node));
  switch (event.element) {
    case MarkdownElement::Heading:
      event.heading_level = cmark.node_get_heading_level(node);
      break;
    case MarkdownElement::List:
      event.ordered = cmark.node_get_list_type(node) == CMARK_ORDERED_LIST;
      break;
    case MarkdownElement::CodeBlock:
      event.info = view(cmark.node_get_fence_info(node));
      break;
    case MarkdownElement::Link:
    case MarkdownElement::Image:
      event.destination = view(cmark.node_get_url(node));
      event.title = view(cmark.node_get_title(node));
      break;
    default:
      break;
  }
  return event;
}

MarkdownEvent single_event(MarkdownEventKind kind, std::string_view text = {}) {
  MarkdownEvent event;
  event.kind = kind;
  event.text = text;
  return event;
}

}  // namespace

// Owns the tree and its iterator. The iterator points into the tree and is therefore freed first;
// freeing the document node frees all nodes below it. When the library could not be opened, all
// three pointers stay null and the destructor calls nothing.
struct MarkdownEventReader::Parsed {
  const CmarkLibrary* cmark = nullptr;
  cmark_node* document = nullptr;
  cmark_iter* iterator = nullptr;
  ~Parsed() {
    if (iterator != nullptr) cmark->iter_free(iterator);
    if (document != nullptr) cmark->node_free(document);
  }
};

// Opens the library if nothing has done so yet. A reader without it yields no events, just as an
// empty document does, so this call is the way to tell the two apart.
Result<void> markdown_reader_available() {
  const auto& library = cmark_library();
  if (!library) {
    return wrap_error("libcmark cannot be loaded: " + library.error().message, library.error());
  }
  return {};
}

MarkdownEventReader::MarkdownEventReader(std::string_view markdown)
    : parsed_(std::make_unique<Parsed>()) {
  const auto& library = cmark_library();
  // Leaves the iterator null, which next() takes as the end of the events.
  if (!library) return;
  const CmarkLibrary& cmark = library.value();
  parsed_->cmark = &cmark;
  // Answers may hold stray bytes; validation turns them into U+FFFD so that
  // everything the renderer writes is well-formed UTF-8.
  parsed_->document =
      cmark.parse_document(markdown.data(), markdown.size(), CMARK_OPT_VALIDATE_UTF8);
  // cmark splits text at every bracket or escape it considered; one run of
  // text is one event for the renderer.
  cmark.consolidate_text_nodes(parsed_->document);
  // Created only after the text nodes are merged, because merging frees nodes that an existing
  // iterator could still point to.
  parsed_->iterator = cmark.iter_new(parsed_->document);
}

// Defined here, where Parsed is a complete type, as the unique_ptr needs that to delete it.
MarkdownEventReader::~MarkdownEventReader() = default;

// One step of cmark may queue no event (the document node, a tight item's paragraph), one, or up
// to three (a code block), hence the queue and the loop around it. Events already queued are
// handed out before the iterator moves again.
std::optional<MarkdownEvent> MarkdownEventReader::next() {
  if (parsed_->iterator == nullptr) return std::nullopt;
  const CmarkLibrary& cmark = *parsed_->cmark;
  while (pending_.empty()) {
    const cmark_event_type step = cmark.iter_next(parsed_->iterator);
    if (step == CMARK_EVENT_DONE || step == CMARK_EVENT_NONE) return std::nullopt;
    cmark_node* node = cmark.iter_get_node(parsed_->iterator);
    // cmark visits containers twice, on entering and on leaving, but leaves such as text, breaks
    // and code blocks only on entering. That is why the leaf cases below do not test this flag.
    const bool entering = step == CMARK_EVENT_ENTER;
    switch (cmark.node_get_type(node)) {
      case CMARK_NODE_DOCUMENT:
        break;
      case CMARK_NODE_TEXT:
        pending_.push_back(
            single_event(MarkdownEventKind::Text, view(cmark.node_get_literal(node))));
        break;
      case CMARK_NODE_CODE:
        pending_.push_back(
            single_event(MarkdownEventKind::InlineCode, view(cmark.node_get_literal(node))));
        break;
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_HTML_INLINE:
        pending_.push_back(
            single_event(MarkdownEventKind::Html, view(cmark.node_get_literal(node))));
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
        pending_.push_back(element_event(cmark, MarkdownEventKind::Start, node));
        // An empty code block gives no Text event, so its Start is followed directly by its End.
        if (auto literal = view(cmark.node_get_literal(node)); !literal.empty()) {
          pending_.push_back(single_event(MarkdownEventKind::Text, literal));
        }
        pending_.push_back(element_event(cmark, MarkdownEventKind::End, node));
        break;
      }
      case CMARK_NODE_PARAGRAPH:
        // Holds for both visits to the paragraph, so its Start and End are dropped together and
        // the events stay balanced. Other paragraphs fall through and are treated like any
        // element.
        if (is_tight_list_paragraph(cmark, node)) break;
        [[fallthrough]];
      default:
        pending_.push_back(element_event(
            cmark, entering ? MarkdownEventKind::Start : MarkdownEventKind::End, node));
        break;
    }
  }
  // Copied before the pop, which destroys the queued element.
  MarkdownEvent event = pending_.front();
  pending_.pop_front();
  return event;
}

}  // namespace regscope
