#pragma once

// The verbose log: diagnostic lines on standard output, written as each step
// happens, only when the user asked for them. A disabled log drops every
// line, so callers need not test the flag themselves.

#include <iosfwd>
#include <string_view>

#include "style/text_style.hpp"

namespace regscope {

class VerboseLog {
 public:
  // A disabled log.
  VerboseLog() = default;
  // Writes to `out` when `enabled`.
  VerboseLog(bool enabled, std::ostream& out) : out_(enabled ? &out : nullptr) {}

  bool enabled() const { return out_ != nullptr; }
  explicit operator bool() const { return enabled(); }

  // A bare line, optionally in one style.
  void line(std::string_view text, const TextStyle& style = {}) const;

  // label + ": " + value, each in its own style.
  void labelled(std::string_view label, const TextStyle& label_style, std::string_view value,
                const TextStyle& value_style = {}) const;

 private:
  std::ostream* out_ = nullptr;
};

}  // namespace regscope
