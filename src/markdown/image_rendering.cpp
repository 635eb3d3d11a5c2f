#include "markdown/image_rendering.hpp"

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

// After a picture was drawn, its title (if any) goes under the text.
void append_drawn_title(std::string_view title, std::string& output) {
  if (title.empty()) return;
  output += '\n';
  output += styled(neutralize_parsed(title), IMAGE_TITLE_STYLE);
  output += '\n';
}

Result<void> render_embedded(std::string_view destination, std::string_view title,
                             const ImageContext& context, std::string& output) {
  const std::string_view label = title.empty() ? std::string_view("embedded image") : title;
  const auto url = parse_data_url(destination);
  if (!url) {
    append_note("Invalid data URL", label, output);
    return {};
  }
  auto bytes = decode_base64(url->payload);
  if (!bytes) return wrap_error("Failed to decode base64 image data", bytes.error());
  auto file = TemporaryImageFile::create(context.temporary_directory, url->subtype, bytes.value());
  if (!file) return wrap_error("Failed to write temporary image file", file.error());
  if (context.display.display_image_file(file.value().path())) {
    append_drawn_title(title, output);
  } else {
    append_note("Image display failed", label, output);
  }
  return {};  // the file goes with `file`
}

void render_local(std::string_view destination, std::string_view title, const ImageContext& context,
                  std::string& output) {
  if (context.display.display_image_file(std::string(destination))) {
    append_drawn_title(title, output);
  } else {
    append_note("Image not found", title.empty() ? destination : title, output);
  }
}

}  // namespace

Result<void> render_image(std::string_view destination, std::string_view title, bool show_images,
                          const ImageContext& context, std::string& output) {
  if (!show_images) {
    append_placeholder("Image", destination, title, output);
    return {};
  }
  switch (classify_image_source(destination)) {
    case ImageSource::Embedded:
      return render_embedded(destination, title, context, output);
    case ImageSource::Remote:
      append_placeholder("Remote Image", destination, title, output);
      return {};
    case ImageSource::Local:
      render_local(destination, title, context, output);
      return {};
  }
  return {};
}

}  // namespace regscope
