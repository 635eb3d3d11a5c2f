#pragma once

// The hyperlink stage for an answer that arrives in pieces. A registry's
// answer is linked section by section as its "source:" lines cut it; what
// comes after a line that names one of the five belongs to that line's
// registry until a later "source:" line says otherwise, so the text up to
// such a line can be linked on its own, and the rest with that registry
// current, without changing a byte of either. Only lines before any such
// line (the banner and first object, or the objects after a source of no
// registry) wait, up to LINK_LOOKAHEAD_BYTES.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "registry/registry.hpp"

namespace regscope {

class StreamedLinks {
 public:
  // `take` gets the linked text in order, in pieces that end at line ends
  // (but for the last).
  explicit StreamedLinks(std::function<void(std::string_view)> take,
                         size_t lookahead_bytes = LOOKAHEAD_BYTES);

  // Whole lines of the answer; only the last piece may end without a line
  // feed.
  void add(std::string_view lines);
  // The answer is complete: what is held is linked and handed over.
  void finish();

  // How much is linked at once where a registry is known.
  static constexpr size_t CHUNK_BYTES = size_t{512} << 10;
  static constexpr size_t LOOKAHEAD_BYTES = size_t{4} << 20;

 private:
  void walk();
  void link_held(size_t end);

  std::function<void(std::string_view)> take_;
  size_t lookahead_bytes_;
  std::string held_;  // lines not yet linked
  size_t walked_ = 0;
  // The registry current where the held lines begin (none: not known).
  std::optional<Rir> current_;
  // The last line end in the held lines that follows a "source:" line of a
  // registry, 0 for none, and that registry.
  size_t cut_ = 0;
  Rir cut_registry_ = Rir::Ripe;
  // Whether any text was linked: its line ends are then single "\n".
  bool linking_ = false;
};

}  // namespace regscope
