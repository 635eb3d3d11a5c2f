#pragma once

// What the pictures of one answer may cost together. Each picture is
// bounded on its own (see image_decoding.hpp), but an answer can hold many:
// forty small files that each declare 49 megapixels would otherwise cost
// forty full decodings. The budget counts the pictures we try to draw and
// the pixels their headers declare, and refuses the rest before any
// decoding.

#include <cstdint>

#include "text/result.hpp"

namespace regscope {

// Pictures drawn from embedded data or local files; the rest of the answer
// shows placeholders. Each may take a screenful of cells and a full
// decoding; no answer worth reading needs more.
inline constexpr unsigned MAX_PICTURES_PER_ANSWER = 10;

// The pixels their headers declare, in all: one picture at the largest
// size a picture may have, or many small ones.
inline constexpr uint64_t MAX_PIXELS_PER_ANSWER = 50'000'000;

class PictureBudget {
 public:
  PictureBudget() = default;
  PictureBudget(unsigned pictures, uint64_t pixels) : pictures_(pictures), pixels_(pixels) {}

  // Takes one picture from the budget; false once none is left.
  bool take_picture();

  // Takes a width x height picture's pixels, or fails with "Picture budget
  // spent" (taking nothing) when fewer are left.
  Result<void> take_pixels(uint64_t width, uint64_t height);

 private:
  unsigned pictures_ = MAX_PICTURES_PER_ANSWER;
  uint64_t pixels_ = MAX_PIXELS_PER_ANSWER;
};

}  // namespace regscope
