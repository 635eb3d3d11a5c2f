#include "text/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/ascii.hpp"

namespace regscope {
namespace {

// ICU counts in int32_t, answers may pass 2 GiB: every call into ICU sees a
// window or a piece of the text small enough for its counters.

// The longest UTF-8 sequence; decoding one code point never looks further.
constexpr size_t MAX_SEQUENCE = 4;

// Case mapping goes through ICU a piece of about this size at a time.
constexpr size_t CASE_MAPPING_PIECE = size_t{1} << 20;

constexpr char32_t CAPITAL_SIGMA = 0x3a3;

bool is_ascii_space(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The code point that ends at `end`; `end` moves to its start. Ill-formed
// bytes decode to a negative value.
UChar32 previous_code_point(std::string_view text, size_t& end) {
  const size_t start = end > MAX_SEQUENCE ? end - MAX_SEQUENCE : 0;
  auto offset = static_cast<int32_t>(end - start);
  UChar32 c;
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data() + start), 0, offset, c);
  end = start + static_cast<size_t>(offset);
  return c;
}

// Where the piece from `start` ends: about `size` bytes on, but not inside
// a code point's sequence. Three continuation bytes in a row are the most a
// sequence holds, so past them any place is a boundary of an ill-formed
// stretch.
size_t piece_end(std::string_view text, size_t start, size_t size) {
  if (size >= text.size() - start) return text.size();
  size_t end = start + std::max<size_t>(size, 1);
  for (size_t step = 0; step < MAX_SEQUENCE - 1 && end < text.size(); ++step, ++end) {
    if (!is_continuation_byte(text[end])) break;
  }
  return end;
}

bool is_case_ignorable(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE) != 0;
}

bool is_cased(UChar32 c) {
  return u_hasBinaryProperty(c, UCHAR_CASED) != 0;
}

// Whether a cased letter comes next, looking past case-ignorable code
// points: the context that decides whether a capital sigma lower-cases to
// the final form. Ill-formed bytes are neither.
bool cased_letter_follows(std::string_view text, size_t i) {
  while (i < text.size()) {
    const UChar32 c = decode_code_point(text, i);
    if (c < 0 || !is_case_ignorable(c)) return c >= 0 && is_cased(c);
  }
  return false;
}

bool cased_letter_precedes(std::string_view text, size_t end) {
  while (end > 0) {
    const UChar32 c = previous_code_point(text, end);
    if (c < 0 || !is_case_ignorable(c)) return c >= 0 && is_cased(c);
  }
  return false;
}

// Whether the first code point of `piece` that is not case-ignorable is a
// capital sigma (scanning forward), or the last one (backward).
bool sigma_opens(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size()) {
    const UChar32 c = decode_code_point(piece, i);
    if (c < 0 || !is_case_ignorable(c)) return c == static_cast<UChar32>(CAPITAL_SIGMA);
  }
  return false;
}

bool sigma_closes(std::string_view piece) {
  size_t end = piece.size();
  while (end > 0) {
    const UChar32 c = previous_code_point(piece, end);
    if (c < 0 || !is_case_ignorable(c)) return c == static_cast<UChar32>(CAPITAL_SIGMA);
  }
  return false;
}

icu::UnicodeString from_utf8(std::string_view piece) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(piece.data(), static_cast<int32_t>(piece.size())));
}

// Upper-casing has no context in the root locale: pieces map on their own.
std::string upper_in_pieces(std::string_view text, size_t piece_size) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = piece_end(text, start, piece_size);
    from_utf8(text.substr(start, end - start)).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    start = end;
  }
  return out;
}

// Lower-casing has one context in the root locale: a capital sigma becomes
// final sigma after a cased letter and before none (case-ignorable code
// points between do not count). A sigma at the edge of a piece gets its
// context from the whole text, as a stand-in letter "a" beside the piece
// that is dropped again after mapping.
std::string lower_in_pieces(std::string_view text, size_t piece_size) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = piece_end(text, start, piece_size);
    const std::string_view piece = text.substr(start, end - start);
    const bool cased_before = start > 0 && sigma_opens(piece) && cased_letter_precedes(text, start);
    const bool cased_after =
        end < text.size() && sigma_closes(piece) && cased_letter_follows(text, end);
    icu::UnicodeString mapped;
    if (cased_before) mapped.append(u'a');
    mapped.append(from_utf8(piece));
    if (cased_after) mapped.append(u'a');
    mapped.toLower(icu::Locale::getRoot());
    if (cased_after) mapped.truncate(mapped.length() - 1);
    if (cased_before) mapped.remove(0, 1);
    mapped.toUTF8String(out);
    start = end;
  }
  return out;
}

}  // namespace

int32_t decode_code_point(std::string_view text, size_t& i) {
  const auto length = static_cast<int32_t>(std::min(text.size() - i, MAX_SEQUENCE));
  int32_t offset = 0;
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data() + i), offset, length, c);
  i += static_cast<size_t>(offset);
  return c;
}

bool is_unicode_white_space(char32_t c) {
  if (c < 0x80) return is_ascii_space(static_cast<unsigned char>(c));
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

std::string_view text_detail::trim_start_unicode(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (!is_ascii_space(byte)) break;
      ++i;
      continue;
    }
    size_t next = i;
    const UChar32 c = decode_code_point(text, next);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    i = next;
  }
  return text.substr(i);
}

std::string_view text_detail::trim_end_unicode(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    const auto byte = static_cast<unsigned char>(text[end - 1]);
    if (byte < 0x80) {
      if (!is_ascii_space(byte)) break;
      --end;
      continue;
    }
    size_t previous = end;
    const UChar32 c = previous_code_point(text, previous);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(0, end);
}

std::string to_lower(std::string_view text) {
  return is_ascii(text) ? ascii_lower(text) : lower_in_pieces(text, CASE_MAPPING_PIECE);
}

std::string to_upper(std::string_view text) {
  return is_ascii(text) ? ascii_upper(text) : upper_in_pieces(text, CASE_MAPPING_PIECE);
}

std::string testing_only::to_lower_in_pieces(std::string_view text, size_t piece_size) {
  return lower_in_pieces(text, piece_size);
}

std::string testing_only::to_upper_in_pieces(std::string_view text, size_t piece_size) {
  return upper_in_pieces(text, piece_size);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t i = 0;
  size_t piece_start = std::string_view::npos;
  while (i < text.size()) {
    const size_t here = i;
    const auto byte = static_cast<unsigned char>(text[i]);
    bool space;
    if (byte < 0x80) {
      space = is_ascii_space(byte);
      ++i;
    } else {
      const UChar32 c = decode_code_point(text, i);
      space = c >= 0 && u_isUWhiteSpace(c);
    }
    if (space) {
      if (piece_start != std::string_view::npos) {
        pieces.push_back(text.substr(piece_start, here - piece_start));
        piece_start = std::string_view::npos;
      }
    } else if (piece_start == std::string_view::npos) {
      piece_start = here;
    }
  }
  if (piece_start != std::string_view::npos) pieces.push_back(text.substr(piece_start));
  return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (size_t i = skip_ascii(text, 0); i < text.size(); i = skip_ascii(text, i)) {
    if (decode_code_point(text, i) < 0) return false;
  }
  return true;
}

}  // namespace regscope
