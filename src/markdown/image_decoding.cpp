#include "markdown/image_decoding.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "text/shared_library.hpp"

// Only the formats a server is likely to embed; fewer decoders, less to
// attack. No file access either: we hand stb the bytes ourselves. PNG goes
// to libpng instead, which can hold its inflating to what the header
// declares (see decode_png).
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace regscope {
namespace {

constexpr int RGB_CHANNELS = 3;

// Chunks libpng would have to hold whole are refused beyond this size. We
// read no ancillary chunk at all, so only the palette and transparency
// chunks (a few hundred bytes) come near it.
constexpr png_alloc_size_t MAX_PNG_CHUNK_BYTES = 1 << 20;

// libpng's own default limit on either side: it allocates two rows of up to
// eight bytes per pixel as soon as it has read the header, which this keeps
// to 16 MB. No picture meant to be seen is wider.
constexpr png_uint_32 MAX_PNG_SIDE = 1'000'000;

bool too_many_pixels(uint64_t width, uint64_t height) {
  return width == 0 || height == 0 || width * height > MAX_IMAGE_PIXELS;
}

Error too_large(uint64_t width, uint64_t height) {
  return Error{"Picture too large",
               std::to_string(width) + " x " + std::to_string(height) + " pixels"};
}

Error undecodable(std::string cause) {
  return Error{"Picture could not be decoded", std::move(cause)};
}

// stb's JPEG reader builds each Huffman table into room for 256 codes
// without checking that the table's sixteen code counts add up to no more,
// so a table that declares more writes past that room. Before stb sees the
// bytes, each place where it could meet a "define Huffman table" marker is
// read the way stb reads it. stb takes any 0xFF 0xC4 pair as that marker
// (fill bytes 0xFF may come before it), so every pair in the file is
// checked, inside other segments too: a false alarm costs one picture, a
// missed table would cost memory. A real picture has a handful of tables;
// one with more pairs than JPEG_MARKERS_CHECKED is refused, which keeps
// the check linear.
constexpr uint8_t JPEG_MARKER_START = 0xFF;
constexpr uint8_t JPEG_DEFINE_HUFFMAN_TABLE = 0xC4;
constexpr size_t JPEG_MARKERS_CHECKED = 64;
constexpr int HUFFMAN_CODE_LENGTHS = 16;
constexpr int MAX_HUFFMAN_CODES = 256;

// The segment after one marker: stb reads zeros past the end of the data.
bool huffman_segment_fits(std::span<const uint8_t> segment) {
  size_t at = 0;
  const auto next = [&]() -> int { return at < segment.size() ? segment[at++] : (++at, 0); };
  const int high = next();
  int left = (high << 8 | next()) - 2;
  while (left > 0) {
    const int table = next();
    // stb refuses a segment with another class or slot before it counts.
    if (table >> 4 > 1 || (table & 15) > 3) return true;
    int codes = 0;
    for (int i = 0; i < HUFFMAN_CODE_LENGTHS; ++i) codes += next();
    if (codes > MAX_HUFFMAN_CODES) return false;
    at += static_cast<size_t>(codes);
    left -= 1 + HUFFMAN_CODE_LENGTHS + codes;
  }
  return true;
}

// stb reads a file as JPEG when it opens with the start-of-image marker,
// fill bytes allowed, and tries no other format on it then.
constexpr uint8_t JPEG_START_OF_IMAGE = 0xD8;

bool read_as_jpeg(std::span<const uint8_t> bytes) {
  size_t at = 0;
  if (bytes.empty() || bytes[0] != JPEG_MARKER_START) return false;
  while (at < bytes.size() && bytes[at] == JPEG_MARKER_START) ++at;
  return at < bytes.size() && bytes[at] == JPEG_START_OF_IMAGE;
}

std::optional<Error> unsafe_huffman_tables(std::span<const uint8_t> bytes) {
  if (!read_as_jpeg(bytes)) return std::nullopt;
  size_t markers = 0;
  for (size_t at = 0; at + 1 < bytes.size(); ++at) {
    if (bytes[at] != JPEG_MARKER_START || bytes[at + 1] != JPEG_DEFINE_HUFFMAN_TABLE) continue;
    if (++markers > JPEG_MARKERS_CHECKED) {
      return undecodable("more than " + std::to_string(JPEG_MARKERS_CHECKED) +
                         " Huffman table markers");
    }
    if (!huffman_segment_fits(bytes.subspan(at + 2))) {
      return undecodable("a Huffman table with more than " + std::to_string(MAX_HUFFMAN_CODES) +
                         " codes");
    }
  }
  return std::nullopt;
}

// libpng is opened when a PNG picture is first decoded: most lookups
// decode none. Every function called, X(name) for `png_name`.
#define REGSCOPE_PNG_FUNCTIONS(X) \
  X(create_info_struct)           \
  X(create_read_struct)           \
  X(destroy_read_struct)          \
  X(error)                        \
  X(get_error_ptr)                \
  X(get_image_height)             \
  X(get_image_width)              \
  X(get_progressive_ptr)          \
  X(get_rowbytes)                 \
  X(longjmp)                      \
  X(process_data)                 \
  X(progressive_combine_row)      \
  X(read_update_info)             \
  X(set_chunk_malloc_max)         \
  X(set_crc_action)               \
  X(set_expand)                   \
  X(set_gray_to_rgb)              \
  X(set_interlace_handling)       \
  X(set_keep_unknown_chunks)      \
  X(set_longjmp_fn)               \
  X(set_option)                   \
  X(set_progressive_read_fn)      \
  X(set_strip_16)                 \
  X(set_strip_alpha)              \
  X(set_user_limits)
#define REGSCOPE_PNG_NAME_OF(number) #number
#define REGSCOPE_PNG_NAME(number) REGSCOPE_PNG_NAME_OF(number)

struct PngLibrary {
#define REGSCOPE_PNG_MEMBER(name) decltype(&::png_##name) name = nullptr;
  REGSCOPE_PNG_FUNCTIONS(REGSCOPE_PNG_MEMBER)
#undef REGSCOPE_PNG_MEMBER
};

const Result<PngLibrary>& png_library() {
  static const Result<PngLibrary> opened = open_function_table<PngLibrary>(
      "libpng" REGSCOPE_PNG_NAME(PNG_LIBPNG_VER_DLLNUM) ".so." REGSCOPE_PNG_NAME(
          PNG_LIBPNG_VER_SONUM),
      [](const SharedLibrary& library, PngLibrary& png, std::string& missing) {
#define REGSCOPE_PNG_FIND(name) library.find("png_" #name, png.name, missing);
        REGSCOPE_PNG_FUNCTIONS(REGSCOPE_PNG_FIND)
#undef REGSCOPE_PNG_FIND
      });
  return opened;
}

// The library in libpng's callbacks, which run only once it was opened.
const PngLibrary& loaded_png() {
  return png_library().value();
}

// The state of one PNG decoding, shared with libpng's callbacks. It lives
// on the heap, owned by decode_png, outside the frames that libpng's error
// exit (longjmp) leaves, so no destructor is skipped.
struct PngReading {
  DecodedImage image;
  size_t row_bytes = 0;
  bool finished = false;    // libpng reached the end of the picture
  bool extra_data = false;  // compressed data went on after the last row
  bool too_large = false;   // the header declares too many pixels
  bool out_of_memory = false;
  char message[256] = {};  // libpng's error message
};

PngReading& reading_of(png_structp png) {
  return *static_cast<PngReading*>(loaded_png().get_progressive_ptr(png));
}

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  const PngLibrary& api = loaded_png();
  auto& reading = *static_cast<PngReading*>(api.get_error_ptr(png));
  std::strncpy(reading.message, message, sizeof reading.message - 1);
  api.longjmp(png, 1);
  std::abort();  // not reached: png_longjmp does not return
}

void on_png_warning(png_structp png, png_const_charp message) {
  // The only warning that matters: inflating produced more than the rows
  // the header declares, the mark of a decompression bomb. libpng stops
  // inflating there; we refuse the picture.
  if (std::strstr(message, "Extra compressed data") != nullptr) {
    static_cast<PngReading*>(loaded_png().get_error_ptr(png))->extra_data = true;
  }
}

void on_png_header(png_structp png, png_infop info) {
  const PngLibrary& api = loaded_png();
  auto& reading = reading_of(png);
  const png_uint_32 width = api.get_image_width(png, info);
  const png_uint_32 height = api.get_image_height(png, info);
  if (too_many_pixels(width, height)) {
    reading.too_large = true;
    api.error(png, "too many pixels");
  }
  // Whatever the colour type and depth: 8-bit RGB, the alpha channel
  // dropped, 16-bit samples cut to their high byte; no gamma correction.
  api.set_expand(png);
  api.set_strip_16(png);
  api.set_strip_alpha(png);
  api.set_gray_to_rgb(png);
  api.set_interlace_handling(png);
  api.read_update_info(png, info);
  reading.row_bytes = api.get_rowbytes(png, info);
  if (reading.row_bytes != static_cast<size_t>(width) * RGB_CHANNELS) {
    api.error(png, "unexpected row layout");
  }
  reading.image.width = static_cast<int>(width);
  reading.image.height = static_cast<int>(height);
  // Address space only: the pages are touched as rows arrive, so a header
  // that promises more than the data holds costs nothing.
  try {
    reading.image.rgb.reserve(reading.row_bytes * height);
  } catch (const std::bad_alloc&) {
    reading.out_of_memory = true;
  }
  if (reading.out_of_memory) api.error(png, "out of memory");
}

void on_png_row(png_structp png, png_bytep new_row, png_uint_32 row_number, int /*pass*/) {
  auto& reading = reading_of(png);
  if (row_number >= static_cast<png_uint_32>(reading.image.height)) return;
  auto& rgb = reading.image.rgb;
  const PngLibrary& api = loaded_png();
  // Within the reserved capacity: no reallocation, no exception.
  const size_t needed = (static_cast<size_t>(row_number) + 1) * reading.row_bytes;
  if (rgb.size() < needed) rgb.resize(needed);
  // Interlaced pictures come in passes; libpng merges each into the row.
  api.progressive_combine_row(png, rgb.data() + row_number * reading.row_bytes, new_row);
}

void on_png_end(png_structp png, png_infop /*info*/) {
  reading_of(png).finished = true;
}

// Sets libpng up and feeds it the whole file; false when libpng gave up.
// Nothing here has a destructor, as libpng leaves through longjmp.
bool read_png(const PngLibrary& api, png_structp png, png_infop info, PngReading* reading,
              std::span<const uint8_t> bytes) {
  if (setjmp(*api.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) return false;
  api.set_user_limits(png, MAX_PNG_SIDE, MAX_PNG_SIDE);
  api.set_chunk_malloc_max(png, MAX_PNG_CHUNK_BYTES);
  // Text, colour profiles and the like are of no use for drawing: skipped
  // unread, whatever their size.
  api.set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // As tolerant of damaged checksums as the other decoders.
  api.set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  api.set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  api.set_progressive_read_fn(png, reading, on_png_header, on_png_row, on_png_end);
  api.process_data(png, info, const_cast<png_bytep>(bytes.data()), bytes.size());
  return true;
}

struct PngReader {
  const PngLibrary& api;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { api.destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// libpng's progressive reader inflates the image data row by row into a
// buffer sized from the header and stops at the first byte beyond the last
// row, so neither memory nor time grows with how far the compressed data
// would inflate. Chunk sizes and dimensions are capped as well.
Result<DecodedImage> decode_png(std::span<const uint8_t> bytes) {
  const auto& library = png_library();
  if (!library) return undecodable("libpng cannot be loaded: " + library.error().message);
  const PngLibrary& api = library.value();
  auto reading = std::make_unique<PngReading>();
  PngReader reader{api};
  reader.png =
      api.create_read_struct(PNG_LIBPNG_VER_STRING, reading.get(), on_png_error, on_png_warning);
  if (reader.png != nullptr) reader.info = api.create_info_struct(reader.png);
  if (reader.info == nullptr) return undecodable("libpng could not start");

  const bool read = read_png(api, reader.png, reader.info, reading.get(), bytes);
  if (reading->too_large) {
    return too_large(api.get_image_width(reader.png, reader.info),
                     api.get_image_height(reader.png, reader.info));
  }
  if (!read) return undecodable(reading->message);
  if (reading->extra_data) return undecodable("more image data than the header declares");
  const size_t expected = reading->row_bytes * static_cast<size_t>(reading->image.height);
  if (!reading->finished || reading->image.rgb.size() != expected) {
    return undecodable("the picture data ends early");
  }
  return std::move(reading->image);
}

// The eight bytes every PNG file starts with: telling a PNG needs no libpng.
constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool is_png(std::span<const uint8_t> bytes) {
  return bytes.size() >= PNG_SIGNATURE.size() &&
         std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin());
}

uint32_t little_endian(std::span<const uint8_t> bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

bool is_bmp(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// Whether an uncompressed BMP holds every row its header declares. stb
// reads missing bytes as zeros, so a header of a hundred bytes would
// otherwise be decoded into a full picture. Headers stb refuses anyway (RLE,
// odd depths, short headers) are left to it.
bool bmp_holds_its_rows(std::span<const uint8_t> bytes) {
  if (bytes.size() < 26) return true;
  const uint64_t offset = little_endian(bytes, 10, 4);
  const uint64_t header = little_endian(bytes, 14, 4);
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t depth = 0;
  if (header == 12) {
    width = little_endian(bytes, 18, 2);
    height = little_endian(bytes, 20, 2);
    depth = little_endian(bytes, 24, 2);
  } else {
    if (bytes.size() < 30) return true;
    width = little_endian(bytes, 18, 4);
    // Negative heights are top-down pictures.
    const auto signed_height = static_cast<int32_t>(little_endian(bytes, 22, 4));
    height = signed_height < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{signed_height})
                               : static_cast<uint64_t>(signed_height);
    depth = little_endian(bytes, 28, 2);
  }
  if (width == 0 || height == 0 || depth == 0 || depth > 32) return true;
  const uint64_t row_bytes = (width * depth + 31) / 32 * 4;
  const uint64_t data_start = std::max(offset, 14 + header);
  return data_start <= bytes.size() && row_bytes * height <= bytes.size() - data_start;
}

// JPEG, GIF and BMP: stb reads the header first, and what it allocates
// follows from the dimensions it declares.
Result<DecodedImage> decode_with_stb(std::span<const uint8_t> bytes) {
  auto size = picture_size(bytes);
  if (!size) return size.error();
  const uint64_t width = size.value().width;
  const uint64_t height = size.value().height;
  if (too_many_pixels(width, height)) return too_large(width, height);
  if (is_bmp(bytes) ? !bmp_holds_its_rows(bytes)
                    : width * height / MAX_PIXELS_PER_BYTE > bytes.size()) {
    return undecodable(std::to_string(width) + " x " + std::to_string(height) +
                       " pixels declared in " + std::to_string(bytes.size()) + " bytes");
  }
  const auto length = static_cast<int>(bytes.size());
  int decoded_width = 0;
  int decoded_height = 0;
  int channels = 0;
  // stb reports a failed allocation as a failure; only our copy can throw.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels_data(
      stbi_load_from_memory(bytes.data(), length, &decoded_width, &decoded_height, &channels,
                            RGB_CHANNELS),
      &stbi_image_free);
  if (!pixels_data) return undecodable(stbi_failure_reason());
  DecodedImage image;
  image.width = decoded_width;
  image.height = decoded_height;
  image.rgb.assign(pixels_data.get(), pixels_data.get() + static_cast<size_t>(decoded_width) *
                                                              static_cast<size_t>(decoded_height) *
                                                              RGB_CHANNELS);
  return image;
}

}  // namespace

Result<PictureSize> picture_size(std::span<const uint8_t> bytes) {
  if (is_png(bytes)) {
    // The signature, then the first chunk, which must be the header: its
    // length, "IHDR", the width and the height, big-endian.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
      return undecodable("no PNG header");
    }
    const auto big_endian = [&](size_t at) {
      return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
             uint64_t{bytes[at + 2]} << 8 | uint64_t{bytes[at + 3]};
    };
    return PictureSize{big_endian(16), big_endian(20)};
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    return Error{"Picture too large", std::to_string(bytes.size()) + " bytes"};
  }
  if (auto unsafe = unsafe_huffman_tables(bytes)) return *unsafe;
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                            &channels) == 0) {
    return Error{"Picture format not recognised", stbi_failure_reason()};
  }
  if (width <= 0 || height <= 0) {
    return undecodable(std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  return PictureSize{static_cast<uint64_t>(width), static_cast<uint64_t>(height)};
}

Result<DecodedImage> decode_image(std::span<const uint8_t> bytes) {
  try {
    if (is_png(bytes)) return decode_png(bytes);
    return decode_with_stb(bytes);
  } catch (const std::bad_alloc&) {
    return Error{"Out of memory", "decoding a picture"};
  }
}

}  // namespace regscope
