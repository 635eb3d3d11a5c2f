/*
 * Counts line feeds sixteen bytes at a time where SSE2 is available, and leaves the remaining
 * bytes, or the whole text without it, to std::count.
 */
#include "text/line_feeds.hpp"

#include <algorithm>

namespace regscope {

size_t count_line_feeds(std::string_view text) {
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Byte counters per lane, added up before any can pass 255.
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= text.size()) {
    __m128i counters = zero;
    const size_t rounds = std::min<size_t>((text.size() - i) / 16, 255);
    for (size_t round = 0; round < rounds; ++round, i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      // A matching lane compares to 0xFF, which is -1, so subtracting it adds one.
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(chunk, line_feed));
    }
    // Adds each eight lanes into a 64-bit half, at most 8 * 255 = 2040.
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  return count + static_cast<size_t>(
                     std::count(text.begin() + static_cast<ptrdiff_t>(i), text.end(), '\n'));
}

}  // namespace regscope
