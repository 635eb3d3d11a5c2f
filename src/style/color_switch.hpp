#pragma once

// The colour switch: decided once per process, at the first styled output,
// from CLICOLOR_FORCE, NO_COLOR, CLICOLOR and whether standard output is a
// terminal. No option changes it.

#include <optional>

#include "style/text_style.hpp"
#include "text/environment.hpp"

namespace regscope {

// The decision itself, free of process state.
bool decide_color(const EnvLookup& env, bool stdout_is_terminal);

// COLORTERM exactly "truecolor" or "24bit".
bool decide_truecolor(const EnvLookup& env);

// The process-wide settings, decided on first use.
const StyleSettings& style_settings();

// Replaces the process-wide settings while alive; for tests, which must
// never depend on the terminal they run in.
class ScopedStyleSettings {
 public:
  explicit ScopedStyleSettings(StyleSettings settings);
  ~ScopedStyleSettings();
  ScopedStyleSettings(const ScopedStyleSettings&) = delete;
  ScopedStyleSettings& operator=(const ScopedStyleSettings&) = delete;

 private:
  std::optional<StyleSettings> previous_;
};

}  // namespace regscope
