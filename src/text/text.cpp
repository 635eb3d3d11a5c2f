#include "text/text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/ascii.hpp"
#include "text/icu_library.hpp"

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

// ICU, for text beyond ASCII; none when it cannot be had, and such text is
// then left as it is: no case mapped, no space but ASCII's.
const IcuCommon* icu() {
  const auto& library = icu_common();
  return library ? &library.value() : nullptr;
}

// The code point that ends at `end`; `end` moves to its start. Ill-formed
// bytes decode to a negative value. (U8_PREV, with ICU's own function.)
UChar32 previous_code_point(std::string_view text, size_t& end) {
  const size_t start = end > MAX_SEQUENCE ? end - MAX_SEQUENCE : 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + start);
  auto offset = static_cast<int32_t>(end - start);
  UChar32 c = bytes[--offset];
  if (!U8_IS_SINGLE(c)) {
    const IcuCommon* unicode = icu();
    c = unicode ? unicode->previous_code_point_body(bytes, 0, &offset, c, -1) : U_SENTINEL;
  }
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

bool is_white_space(UChar32 c) {
  const IcuCommon* unicode = icu();
  return unicode && unicode->is_white_space(c) != 0;
}

// Case mapping runs with ICU only.
bool is_case_ignorable(const IcuCommon& unicode, UChar32 c) {
  return unicode.has_binary_property(c, UCHAR_CASE_IGNORABLE) != 0;
}

bool is_cased(const IcuCommon& unicode, UChar32 c) {
  return unicode.has_binary_property(c, UCHAR_CASED) != 0;
}

// Whether a cased letter comes next, looking past case-ignorable code
// points: the context that decides whether a capital sigma lower-cases to
// the final form. Ill-formed bytes are neither.
bool cased_letter_follows(const IcuCommon& unicode, std::string_view text, size_t i) {
  while (i < text.size()) {
    const UChar32 c = decode_code_point(text, i);
    if (c < 0 || !is_case_ignorable(unicode, c)) return c >= 0 && is_cased(unicode, c);
  }
  return false;
}

bool cased_letter_precedes(const IcuCommon& unicode, std::string_view text, size_t end) {
  while (end > 0) {
    const UChar32 c = previous_code_point(text, end);
    if (c < 0 || !is_case_ignorable(unicode, c)) return c >= 0 && is_cased(unicode, c);
  }
  return false;
}

// Whether the first code point of `piece` that is not case-ignorable is a
// capital sigma (scanning forward), or the last one (backward).
bool sigma_opens(const IcuCommon& unicode, std::string_view piece) {
  size_t i = 0;
  while (i < piece.size()) {
    const UChar32 c = decode_code_point(piece, i);
    if (c < 0 || !is_case_ignorable(unicode, c)) return c == static_cast<UChar32>(CAPITAL_SIGMA);
  }
  return false;
}

bool sigma_closes(const IcuCommon& unicode, std::string_view piece) {
  size_t end = piece.size();
  while (end > 0) {
    const UChar32 c = previous_code_point(piece, end);
    if (c < 0 || !is_case_ignorable(unicode, c)) return c == static_cast<UChar32>(CAPITAL_SIGMA);
  }
  return false;
}

// Appends `units` to `out` in UTF-8, a lone surrogate as U+FFFD: at most
// three bytes a unit.
void append_utf8(const IcuCommon& unicode, const std::u16string& units, std::string& out) {
  const size_t old = out.size();
  out.resize(old + 3 * units.size());
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  unicode.to_utf8(out.data() + old, static_cast<int32_t>(out.size() - old), &length, units.data(),
                  static_cast<int32_t>(units.size()), 0xfffd, nullptr, &status);
  out.resize(old + (U_SUCCESS(status) ? static_cast<size_t>(length) : 0));
}

using CaseMapping = decltype(IcuCommon::to_lower);

// `units` mapped in the root locale; a mapping may grow the text, and is
// then made again with the room ICU asked for.
std::u16string case_mapped(CaseMapping map, const std::u16string& units) {
  std::u16string mapped(units.size() + 16, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = map(mapped.data(), static_cast<int32_t>(mapped.size()), units.data(),
                               static_cast<int32_t>(units.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      mapped.resize(static_cast<size_t>(length));
      continue;
    }
    mapped.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    break;
  }
  return mapped;
}

// Upper-casing has no context in the root locale: pieces map on their own.
std::string upper_in_pieces(const IcuCommon& unicode, std::string_view text, size_t piece_size) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = piece_end(text, start, piece_size);
    append_utf8(unicode,
                case_mapped(unicode.to_upper, utf16_of(unicode, text.substr(start, end - start))),
                out);
    start = end;
  }
  return out;
}

// Lower-casing has one context in the root locale: a capital sigma becomes
// final sigma after a cased letter and before none (case-ignorable code
// points between do not count). A sigma at the edge of a piece gets its
// context from the whole text, as a stand-in letter "a" beside the piece
// that is dropped again after mapping.
std::string lower_in_pieces(const IcuCommon& unicode, std::string_view text, size_t piece_size) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start < text.size();) {
    const size_t end = piece_end(text, start, piece_size);
    const std::string_view piece = text.substr(start, end - start);
    const bool cased_before =
        start > 0 && sigma_opens(unicode, piece) && cased_letter_precedes(unicode, text, start);
    const bool cased_after = end < text.size() && sigma_closes(unicode, piece) &&
                             cased_letter_follows(unicode, text, end);
    std::u16string units;
    if (cased_before) units += u'a';
    units += utf16_of(unicode, piece);
    if (cased_after) units += u'a';
    std::u16string mapped = case_mapped(unicode.to_lower, units);
    if (cased_after && !mapped.empty()) mapped.pop_back();
    if (cased_before && !mapped.empty()) mapped.erase(0, 1);
    append_utf8(unicode, mapped, out);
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
  return is_white_space(static_cast<UChar32>(c));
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
    if (c < 0 || !is_white_space(c)) break;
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
    if (c < 0 || !is_white_space(c)) break;
    end = previous;
  }
  return text.substr(0, end);
}

std::string to_lower(std::string_view text) {
  return testing_only::to_lower_in_pieces(text, CASE_MAPPING_PIECE);
}

std::string to_upper(std::string_view text) {
  return testing_only::to_upper_in_pieces(text, CASE_MAPPING_PIECE);
}

std::string testing_only::to_lower_in_pieces(std::string_view text, size_t piece_size) {
  const IcuCommon* unicode = is_ascii(text) ? nullptr : icu();
  return unicode ? lower_in_pieces(*unicode, text, piece_size) : ascii_lower(text);
}

std::string testing_only::to_upper_in_pieces(std::string_view text, size_t piece_size) {
  const IcuCommon* unicode = is_ascii(text) ? nullptr : icu();
  return unicode ? upper_in_pieces(*unicode, text, piece_size) : ascii_upper(text);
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
      space = c >= 0 && is_white_space(c);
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
