#pragma once

// The line feeds of large texts. Every output stage walks an answer of
// many megabytes line by line, and the lines are short: a call into
// memchr per line, or std::count over the whole text, costs more than
// looking at the bytes sixteen at a time in place, as done here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace regscope {

// How many "\n" the text holds.
size_t count_line_feeds(std::string_view text);

// Finds the line feeds of one text in turn, 64 bytes at a time.
class LineFeeds {
 public:
  explicit LineFeeds(std::string_view text) : text_(text) {}

  // The first "\n" at or after `from`, or npos. Quickest when `from` goes
  // on from the last answer, as a walk through the lines does.
  size_t find(size_t from) {
    if (from >= text_.size()) return std::string_view::npos;
    const size_t block = from & ~size_t{63};
    if (block != block_) {
      block_ = block;
      mask_ = mask_at(block);
    }
    uint64_t bits = mask_ & (~uint64_t{0} << (from - block));
    while (bits == 0) {
      block_ += 64;
      if (block_ >= text_.size()) return std::string_view::npos;
      mask_ = mask_at(block_);
      bits = mask_;
    }
    return block_ + static_cast<size_t>(__builtin_ctzll(bits));
  }

 private:
  // Bit i set where the byte at `block` + i is a line feed.
  uint64_t mask_at(size_t block) const {
    const char* bytes = text_.data() + block;
#if defined(__SSE2__)
    if (block + 64 <= text_.size()) {
      const __m128i line_feed = _mm_set1_epi8('\n');
      uint64_t mask = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feed)))}
                << (16 * part);
      }
      return mask;
    }
#endif
    uint64_t mask = 0;
    const size_t end = text_.size() - block < 64 ? text_.size() - block : 64;
    for (size_t i = 0; i < end; ++i) mask |= uint64_t{bytes[i] == '\n'} << i;
    return mask;
  }

  std::string_view text_;
  size_t block_ = std::string_view::npos;
  uint64_t mask_ = 0;
};

}  // namespace regscope
