#include "text/text_buffer.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace regscope {
namespace {

// Below this the page faults are few and a huge page would be mostly empty.
constexpr size_t LARGE_TEXT_BYTES = 4 << 20;

}  // namespace

void reserve_text(std::string& text, size_t bytes) {
  text.reserve(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (text.capacity() < LARGE_TEXT_BYTES) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<uintptr_t>(text.data()) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(text.data()) + text.capacity()) & ~(page - 1);
  // Only advice: where it is refused the buffer is simply used as it is.
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace regscope
