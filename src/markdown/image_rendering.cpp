#include "markdown/image_rendering.hpp"

#include <new>

#include "markdown/base64.hpp"
#include "markdown/image_source.hpp"
#include "markdown/markdown_styles.hpp"
#include "markdown/parsed_text.hpp"
#include "markdown/temporary_image_file.hpp"

namespace regscope {
namespace {

// The title, destination and labels come from the answer through the
// Markdown parser: each is neutralised as it is appended.

// "[<kind>: <title>] (<destination>)" or "[<kind>] (<destination>)".
void append_placeholder(std::string_view kind, std::string_view destination, std::string_view title,
                        std::string& output) {
  output += '[';
  output += kind;
  if (!title.empty()) {
    output += ": ";
    output += styled(neutralize_parsed(title), IMAGE_TITLE_STYLE);
  }
  output += "] (";
  output += styled(neutralize_parsed(destination), MUTED_STYLE);
  output += ")\n";
}

// "[<note>: <label>]", all plain.
void append_note(std::string_view note, std::string_view label, std::string& output) {
  output += '[';
  output += note;
  output += ": ";
  output += neutralize_parsed(label);
  output += "]\n";
}

// After a picture was drawn, its title (if any) goes on the line below it.
void append_drawn_title(std::string_view title, std::string& output) {
  if (title.empty()) return;
  output += styled(neutralize_parsed(title), IMAGE_TITLE_STYLE);
  output += '\n';
}

// "[Image not shown: <label> (<reason>)]", all plain.
void append_not_shown(std::string_view label, std::string_view reason, std::string& output) {
  output += "[Image not shown: ";
  output += neutralize_parsed(label);
  output += " (";
  output += reason;
  output += ")]\n";
}

void render_embedded(std::string_view destination, std::string_view title,
                     const ImageContext& context, PictureBudget& budget, std::string& output) {
  const std::string_view label = title.empty() ? std::string_view("embedded image") : title;
  const auto url = parse_data_url(destination);
  if (!url) {
    append_note("Invalid data URL", label, output);
    return;
  }
  if (!budget.take_picture()) {
    append_not_shown(label, "too many pictures", output);
    return;
  }
  auto bytes = decode_base64(url->payload);
  if (!bytes) {
    append_not_shown(label, "invalid Base64", output);
    return;
  }
  auto file = TemporaryImageFile::create(context.temporary_directory, url->subtype, bytes.value());
  if (!file) {
    append_not_shown(label, "cannot write temporary file", output);
    return;
  }
  if (context.display.display_image_file(file.value().path(), budget, output)) {
    append_drawn_title(title, output);
  } else {
    append_note("Image display failed", label, output);
  }
  // The file goes with `file`, also when an exception leaves.
}

void render_local(std::string_view destination, std::string_view title, const ImageContext& context,
                  PictureBudget& budget, std::string& output) {
  const std::string_view label = title.empty() ? destination : title;
  if (!budget.take_picture()) {
    append_not_shown(label, "too many pictures", output);
    return;
  }
  if (context.display.display_image_file(std::string(destination), budget, output)) {
    append_drawn_title(title, output);
  } else {
    append_note("Image not found", label, output);
  }
}

void render_shown(std::string_view destination, std::string_view title, const ImageContext& context,
                  PictureBudget& budget, std::string& output) {
  switch (classify_image_source(destination)) {
    case ImageSource::Embedded:
      render_embedded(destination, title, context, budget, output);
      return;
    case ImageSource::Remote:
      append_placeholder("Remote Image", destination, title, output);
      return;
    case ImageSource::Local:
      render_local(destination, title, context, budget, output);
      return;
  }
}

}  // namespace

void render_image(std::string_view destination, std::string_view title, bool show_images,
                  const ImageContext& context, PictureBudget& budget, std::string& output) {
  if (!show_images) {
    append_placeholder("Image", destination, title, output);
    return;
  }
  // A failed allocation (a large picture under a memory limit) unwinds
  // through the temporary file, which deletes it, and costs only this
  // picture; std::string's appends leave `output` as it was when they throw.
  try {
    render_shown(destination, title, context, budget, output);
  } catch (const std::bad_alloc&) {
    const std::string_view label = !title.empty() ? title
                                   : classify_image_source(destination) == ImageSource::Local
                                       ? destination
                                       : std::string_view("embedded image");
    append_not_shown(label, "out of memory", output);
  }
}

}  // namespace regscope
