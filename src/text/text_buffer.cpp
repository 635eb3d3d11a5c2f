#include "text/text_buffer.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace regscope {
namespace {

// The huge page size of x86-64 and of most arm64 systems.
constexpr uintptr_t HUGE_PAGE_BYTES = uintptr_t{2} << 20;

}  // namespace

// Only the whole huge pages inside the buffer are marked: a buffer smaller
// than one stays on small pages, where a huge page would be mostly empty.
void advise_huge_pages(const void* data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto address = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (address + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
  const uintptr_t end = (address + size) & ~(HUGE_PAGE_BYTES - 1);
  // Only advice: where it is refused the buffer is simply used as it is.
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void reserve_text(std::string& text, size_t bytes) {
  text.reserve(bytes);
  advise_huge_pages(text.data(), text.capacity());
}

}  // namespace regscope
