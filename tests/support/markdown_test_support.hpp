#pragma once

// Helpers shared by the tests of the Markdown module.

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/image_display.hpp"
#include "text/environment.hpp"

namespace regscope::test_support {

// A 4 x 4 PNG, red on top, blue below (made with Python's zlib and struct).
inline constexpr const char* TINY_PNG_BASE64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAFElEQVR4nGP4z8AARwwoHDQuggMAnqMP8dxMDd4AAAAA"
    "SUVORK5CYII=";

// The styles of rendered Markdown as the exact bytes a terminal receives,
// written out here rather than taken from the production styles, so that a
// wrong colour code there shows as a failure.
struct MarkdownEscapes {
  std::string_view code = "\x1b[40;97m";
  std::array<std::string_view, 6> headings = {"\x1b[1;97m", "\x1b[1;96m", "\x1b[1;92m",
                                              "\x1b[1;93m", "\x1b[1;95m", "\x1b[1;94m"};
  std::string_view strong = "\x1b[1m";
  std::string_view emphasis = "\x1b[3m";
  std::string_view link = "\x1b[4;94m";
  std::string_view muted = "\x1b[90m";
  std::string_view image_title = "\x1b[92m";
  std::string_view reset = "\x1b[0m";
};
inline constexpr MarkdownEscapes MARKDOWN_ESCAPES;

// `text` between an opening sequence of MARKDOWN_ESCAPES and the reset.
inline std::string painted(std::string_view opening, std::string_view text) {
  std::string out(opening);
  out += text;
  out += MARKDOWN_ESCAPES.reset;
  return out;
}

// An environment holding just `entries`, each written "NAME=value".
inline EnvLookup environment_of(std::vector<std::string> entries) {
  return [entries = std::move(entries)](const char* name) -> std::optional<std::string> {
    const std::string prefix = std::string(name) + "=";
    for (const auto& entry : entries) {
      if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
    }
    return std::nullopt;
  };
}

// PNG files put together chunk by chunk, so that their image data can say
// anything (the decoders' limits are tested with them).

inline void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void put_chunk(std::vector<uint8_t>& out, const char* type,
                      const std::vector<uint8_t>& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put_u32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// `raw` compressed as a zlib stream.
inline std::vector<uint8_t> deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

// An 8-bit RGB PNG whose IDAT chunk inflates to `raw` (a filter byte and the
// samples of each row, or anything else). `ancillary` adds a chunk of that
// type before it.
inline std::vector<uint8_t> handmade_png(uint32_t width, uint32_t height, const std::string& raw,
                                         const char* ancillary = nullptr,
                                         const std::vector<uint8_t>& ancillary_data = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put_u32(header, width);
  put_u32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // depth, RGB, deflate, filter, no interlace
  put_chunk(png, "IHDR", header);
  if (ancillary != nullptr) put_chunk(png, ancillary, ancillary_data);
  put_chunk(png, "IDAT", deflated(raw));
  put_chunk(png, "IEND", {});
  return png;
}

// A decompression bomb: one pixel declared, `extra` zero bytes of image
// data behind it, which deflate to about a thousandth of that.
inline std::vector<uint8_t> png_bomb(size_t extra) {
  std::string raw("\0\x10\x20\x30", 4);
  raw.append(extra, '\0');
  return handmade_png(1, 1, raw);
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A fresh directory of its own for one test, removed with what it holds.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    std::string pattern = "/tmp/regscope_test_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateDirectory() {
    for (const auto& name : entries()) {
      const std::string entry = path_ + "/" + name;
      if (::unlink(entry.c_str()) != 0) ::rmdir(entry.c_str());
    }
    ::rmdir(path_.c_str());
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  const std::string& path() const { return path_; }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

// What FakeImageDisplay draws: a line of its own, as a real drawing is.
inline constexpr std::string_view FAKE_DRAWING = "<picture>\n";

// Records every file it is asked to draw, as it was at that moment, and
// draws FAKE_DRAWING where it succeeds.
class FakeImageDisplay : public ImageDisplay {
 public:
  struct Call {
    std::string path;
    bool existed = false;
    std::string content;
    unsigned mode = 0;
  };

  explicit FakeImageDisplay(bool succeed) : succeed_(succeed) {}

  Result<void> display_image_file(const std::string& path, PictureBudget& /*budget*/,
                                  std::string& output) override {
    Call call;
    call.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      call.existed = true;
      call.mode = info.st_mode & 07777;
      call.content = read_file(path);
    }
    calls.push_back(call);
    if (!succeed_) return Error{"Cannot draw", "fake"};
    output += FAKE_DRAWING;
    return {};
  }

  std::vector<Call> calls;

 private:
  bool succeed_;
};

}  // namespace regscope::test_support
