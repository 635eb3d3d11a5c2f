// Any bytes as a picture file. Besides the sanitizers, it checks the
// limits: a decoded picture has exactly the pixels its header declares,
// never more than MAX_IMAGE_PIXELS, and decoding allocates at most a small
// multiple of what the header declares (measured through the sanitizer's
// allocation hooks), so image data that would inflate further than the
// header says cannot make it claim memory.

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "markdown/image_decoding.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define REGSCOPE_MEASURE_ALLOCATIONS 1
#endif
#endif

namespace {

// What decoding may allocate: a fixed allowance for the decoders' own
// state, per declared pixel enough for the largest decoder's working
// buffers (stb's GIF decoder keeps three frames) and our RGB copy, and per
// pixel of width a few rows of up to eight bytes a pixel.
constexpr int64_t FIXED_ALLOWANCE = 1 << 20;
constexpr int64_t BYTES_PER_DECLARED_PIXEL = 16;
constexpr int64_t BYTES_PER_DECLARED_COLUMN = 32;

constexpr uint64_t LARGEST_FUZZED_PIXELS = 1'000'000;

// stb decodes a JPEG in blocks of up to 32 x 32 pixels (8 x 8 samples at the
// largest subsampling) and keeps whole blocks of every component, so a JPEG
// one pixel wide costs what one 32 pixels wide does. JPEG sides are 16-bit,
// so the rounding costs at most a few megabytes; the allowance counts it.
constexpr uint64_t JPEG_LARGEST_BLOCK = 32;

struct Declared {
  uint64_t width = 0;
  uint64_t height = 0;
  bool png = false;
};

// stb's test for a JPEG: the start-of-image marker after any fill bytes.
bool starts_as_jpeg(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == 0xff) ++at;
  return at > 0 && at < bytes.size() && bytes[at] == 0xd8;
}

// The size the header declares, read the way each decoder reads it: PNG's
// IHDR at its fixed place, stb's header parser for the rest. Zero when
// there is no header to read.
Declared declared_size(std::span<const uint8_t> bytes) {
  static constexpr uint8_t PNG_START[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                          0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (bytes.size() >= 24 && std::equal(std::begin(PNG_START), std::end(PNG_START), bytes.begin())) {
    auto u32 = [&](size_t at) {
      return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
             uint64_t{bytes[at + 2]} << 8 | uint64_t{bytes[at + 3]};
    };
    return {u32(16), u32(20), true};
  }
  // Files our reader refuses before stb sees them (tables stb would write
  // past) must not reach stb here either.
  if (!regscope::picture_size(bytes).ok()) return {};
  int width = 0;
  int height = 0;
  int channels = 0;
  if (bytes.size() > INT_MAX || stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                      &width, &height, &channels) == 0) {
    return {};
  }
  return {static_cast<uint64_t>(std::max(width, 0)), static_cast<uint64_t>(std::max(height, 0)),
          false};
}

#ifdef REGSCOPE_MEASURE_ALLOCATIONS
std::atomic<bool> measuring{false};
std::atomic<int64_t> allocated{0};
std::atomic<int64_t> peak{0};

void on_malloc(const volatile void*, size_t size) {
  if (!measuring) return;
  const int64_t now = allocated += static_cast<int64_t>(size);
  int64_t seen = peak;
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

void on_free(const volatile void* pointer) {
  if (!measuring || pointer == nullptr) return;
  allocated -= static_cast<int64_t>(__sanitizer_get_allocated_size(pointer));
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef REGSCOPE_MEASURE_ALLOCATIONS
  __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const Declared declared = declared_size(bytes);
  const uint64_t declared_pixels = declared.width * declared.height;
  const auto in_blocks = [&](uint64_t side) {
    return starts_as_jpeg(bytes)
               ? (side + JPEG_LARGEST_BLOCK - 1) / JPEG_LARGEST_BLOCK * JPEG_LARGEST_BLOCK
               : side;
  };
  const uint64_t costed_pixels = in_blocks(declared.width) * in_blocks(declared.height);
  // A header over the limits is refused before anything is allocated for it.
  const bool allowed =
      declared_pixels <= regscope::MAX_IMAGE_PIXELS &&
      (!declared.png || (declared.width <= 1'000'000 && declared.height <= 1'000'000));
  // Decoders set up buffers for the declared size at once (stb's GIF decoder
  // clears three frames), so a large picture costs time in proportion to its
  // size but takes no new road through the parsers: those are left out, and
  // the fuzzer spends its time on parsing.
  if (allowed && costed_pixels > LARGEST_FUZZED_PIXELS) return 0;
#ifdef REGSCOPE_MEASURE_ALLOCATIONS
  allocated = 0;
  peak = 0;
  measuring = true;
#endif
  auto image = regscope::decode_image(bytes);
#ifdef REGSCOPE_MEASURE_ALLOCATIONS
  measuring = false;
  const int64_t allowance =
      FIXED_ALLOWANCE + (allowed
                             ? BYTES_PER_DECLARED_PIXEL * static_cast<int64_t>(costed_pixels) +
                                   BYTES_PER_DECLARED_COLUMN * static_cast<int64_t>(declared.width)
                             : 0);
  if (peak > allowance) {
    std::fprintf(stderr, "decoding allocated %lld bytes for %llu x %llu declared pixels\n",
                 static_cast<long long>(peak.load()),
                 static_cast<unsigned long long>(declared.width),
                 static_cast<unsigned long long>(declared.height));
    std::abort();
  }
#endif
  if (!image.ok()) return 0;
  const auto& picture = image.value();
  const uint64_t pixels =
      static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || pixels > regscope::MAX_IMAGE_PIXELS ||
      pixels != declared_pixels || picture.rgb.size() != pixels * 3) {
    std::abort();
  }
  return 0;
}
