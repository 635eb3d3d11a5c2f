#pragma once

// The colour switch: decided once per run, where the program starts, from
// CLICOLOR_FORCE, NO_COLOR, CLICOLOR, COLORTERM and whether standard output
// is a terminal. No option changes it.

#include <optional>

#include "style/text_style.hpp"
#include "text/environment.hpp"

namespace regscope {

// The decision itself, free of process state.
bool decide_color(const EnvLookup& env, bool stdout_is_terminal);

// COLORTERM exactly "truecolor" or "24bit".
bool decide_truecolor(const EnvLookup& env);

// Both decisions for a run.
StyleSettings decide_style_settings(const EnvLookup& env, bool stdout_is_terminal);

// The settings in force: those of the innermost live ScopedStyleSettings,
// or plain text when there is none.
const StyleSettings& style_settings();

// Puts settings in force while alive: the program's run once, from its
// environment; tests their own, which never depend on the terminal they
// run in.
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
