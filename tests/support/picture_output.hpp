#pragma once

// Reading pictures back out of what the program wrote: where each drawing
// is, which protocol drew it, the cells it takes, and whether anything in
// the bytes moves the cursor. Written from the protocols' own descriptions
// (Kitty's "c=" and "r=" keys, iTerm2's "width=" and "height=" in cells,
// rows of half blocks), not from the drawing code.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regscope::test_support {

// The first sequence in `bytes` that moves the cursor or saves or restores
// it, in words ("CSI 1;1 H at byte 0"), or nullopt. CSI sequences ending in
// A-H, J's neighbours that move (d, e, f, a, `), s and u, and ESC 7, ESC 8
// and ESC M (reverse index). Picture data (Kitty's APC and iTerm2's OSC,
// whose Base64 may hold any letter) is skipped whole.
inline std::optional<std::string> cursor_movement(std::string_view bytes) {
  constexpr std::string_view MOVING_FINALS = "ABCDEFGHdefa`su";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) continue;
    const char kind = bytes[i + 1];
    const std::string where = " at byte " + std::to_string(i);
    if (kind == '7' || kind == '8' || kind == 'M') return std::string("ESC ") + kind + where;
    if (kind == '_' || kind == ']' || kind == 'P') {
      // A string up to its terminator, ESC "\" or BEL.
      size_t end = i + 2;
      while (end < bytes.size() && bytes[end] != '\a' &&
             !(bytes[end] == '\x1b' && end + 1 < bytes.size() && bytes[end + 1] == '\\')) {
        ++end;
      }
      i = end;
      continue;
    }
    if (kind != '[') continue;
    size_t end = i + 2;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
           static_cast<unsigned char>(bytes[end]) <= 0x3f) {
      ++end;
    }
    if (end < bytes.size() && MOVING_FINALS.find(bytes[end]) != std::string_view::npos) {
      return "CSI " + std::string(bytes.substr(i + 2, end - i - 2)) + " " + bytes[end] + where;
    }
    i = end;
  }
  return std::nullopt;
}

enum class DrawnWith { Kitty, Iterm, HalfBlocks };

struct DrawnPicture {
  DrawnWith protocol = DrawnWith::HalfBlocks;
  size_t start = 0;  // byte offset of the drawing in the output
  size_t end = 0;    // just past it
  int columns = 0;
  int rows = 0;
};

namespace picture_output_detail {

// The decimal number after `key` in `text`, or -1.
inline int number_after(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return -1;
  int value = 0;
  size_t i = at + key.size();
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + text[i] - '0';
  return value;
}

// How many half blocks ("▀" or "▄") `line` holds; SGR sequences between
// them are skipped.
inline int half_blocks_in(std::string_view line) {
  int count = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const std::string_view rest = line.substr(i, 3);
    if (rest == "\u2580" || rest == "\u2584") {
      ++count;
      i += 2;
    }
  }
  return count;
}

}  // namespace picture_output_detail

// Every picture drawn in `output`, in order. A Kitty picture is its "\e_G"
// commands, an iTerm2 one its "\e]1337;File=" sequence (neither holds a line
// feed), a half-block one its run of consecutive lines that hold half
// blocks.
inline std::vector<DrawnPicture> drawn_pictures(std::string_view output) {
  using namespace picture_output_detail;
  constexpr std::string_view KITTY = "\x1b_Ga=T,";
  constexpr std::string_view ITERM = "\x1b]1337;File=";
  std::vector<DrawnPicture> pictures;
  size_t line_start = 0;
  while (line_start < output.size()) {
    const size_t line_end = std::min(output.find('\n', line_start), output.size());
    const std::string_view line = output.substr(line_start, line_end - line_start);
    if (const size_t at = line.find(KITTY); at != std::string_view::npos) {
      const std::string_view header = line.substr(at, line.find("\x1b\\", at) - at);
      // The chunks that follow end with the one that says "m=0".
      const size_t last = line.find("\x1b_Gm=0", at);
      const size_t end =
          last == std::string_view::npos ? line.size() : line.find("\x1b\\", last) + 2;
      pictures.push_back({DrawnWith::Kitty, line_start + at, line_start + end,
                          number_after(header, ",c="), number_after(header, ",r=")});
    } else if (const size_t start = line.find(ITERM); start != std::string_view::npos) {
      const std::string_view header = line.substr(start, line.find(':', start) - start);
      const size_t bell = line.find('\a', start);
      const size_t end = bell == std::string_view::npos ? line.size() : bell + 1;
      pictures.push_back({DrawnWith::Iterm, line_start + start, line_start + end,
                          number_after(header, ";width="), number_after(header, ";height=")});
    } else if (const int blocks = half_blocks_in(line); blocks > 0) {
      if (!pictures.empty() && pictures.back().protocol == DrawnWith::HalfBlocks &&
          pictures.back().end == line_start) {
        pictures.back().rows += 1;
        pictures.back().columns = std::max(pictures.back().columns, blocks);
      } else {
        pictures.push_back({DrawnWith::HalfBlocks, line_start, 0, blocks, 1});
      }
      pictures.back().end = line_end + 1;
    }
    line_start = line_end + 1;
  }
  return pictures;
}

}  // namespace regscope::test_support
