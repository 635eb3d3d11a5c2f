#pragma once

// Where an image element's picture comes from, judged by the beginning of
// its destination, and the parts of an embedded (data URL) picture.

#include <optional>
#include <string_view>

namespace regscope {

enum class ImageSource {
  Embedded,  // a "data:image/" URL
  Remote,    // a web address; never fetched
  Local,     // anything else, used as a file path
};

// Case-sensitive: "DATA:image/..." is a local path.
ImageSource classify_image_source(std::string_view destination);

struct DataUrl {
  std::string_view subtype;  // "png" in "data:image/png;base64,..."
  std::string_view payload;  // the Base64 text, at least one character
};

// The subtype and payload of a "data:image/<subtype>;base64,<payload>" URL,
// or nullopt when it does not have that shape (a parameter before
// ";base64,", an empty payload) or when the subtype could not safely be a
// file name extension (anything but ASCII letters, digits, "+", "-" and ".",
// or a "..").
std::optional<DataUrl> parse_data_url(std::string_view destination);

}  // namespace regscope
