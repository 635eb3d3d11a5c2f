/*
 * Sorts an image destination by its prefix and cuts an embedded picture's URL into subtype and
 * payload with one RE2 search, followed by a character check on the subtype.
 */
#include "markdown/image_source.hpp"

#include <algorithm>

#include "text/regex.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

bool is_safe_subtype(std::string_view subtype) {
  const bool allowed_characters = std::all_of(subtype.begin(), subtype.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
  });
  // An empty subtype would pass here; the pattern's "+" rules it out beforehand. Single dots pass,
  // so "x.y" is accepted and "x..y" is not.
  return allowed_characters && !contains(subtype, "..");
}

}  // namespace

ImageSource classify_image_source(std::string_view destination) {
  if (starts_with(destination, "data:image/")) return ImageSource::Embedded;
  if (starts_with(destination, "http://") || starts_with(destination, "https://")) {
    return ImageSource::Remote;
  }
  return ImageSource::Local;
}

std::optional<DataUrl> parse_data_url(std::string_view destination) {
  re2::StringPiece subtype;
  re2::StringPiece payload;
  // The subtype group stops at the first ";", so "png;charset=utf-8;base64," cannot match.
  if (!RE2::PartialMatch(destination, constant_regex(R"(data:image/([^;]+);base64,(.+))"), &subtype,
                         &payload)) {
    return std::nullopt;
  }
  // Both views point into the destination's own bytes, so the caller must keep those alive.
  const DataUrl url{std::string_view(subtype.data(), subtype.size()),
                    std::string_view(payload.data(), payload.size())};
  if (!is_safe_subtype(url.subtype)) return std::nullopt;
  return url;
}

}  // namespace regscope
