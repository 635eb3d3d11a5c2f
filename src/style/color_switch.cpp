/*
 * Turns environment variables and the terminal state into style settings, and keeps the settings
 * in force in one function-local static. Each ScopedStyleSettings saves the value it replaces and
 * puts it back when destroyed, so nested scopes must end in the reverse order of their creation.
 */
#include "style/color_switch.hpp"

namespace regscope {
namespace {

std::optional<StyleSettings>& current() {
  static std::optional<StyleSettings> settings;
  return settings;
}

}  // namespace

bool decide_color(const EnvLookup& env, bool stdout_is_terminal) {
  // An empty value forces colour too; "0" alone falls through to the tests below.
  if (auto force = env("CLICOLOR_FORCE"); force && *force != "0") return true;
  if (env("NO_COLOR")) return false;
  auto clicolor = env("CLICOLOR");
  return (!clicolor || *clicolor != "0") && stdout_is_terminal;
}

bool decide_truecolor(const EnvLookup& env) {
  auto colorterm = env("COLORTERM");
  return colorterm && (*colorterm == "truecolor" || *colorterm == "24bit");
}

StyleSettings decide_style_settings(const EnvLookup& env, bool stdout_is_terminal) {
  return StyleSettings{decide_color(env, stdout_is_terminal), decide_truecolor(env)};
}

const StyleSettings& style_settings() {
  static const StyleSettings PLAIN;
  const auto& settings = current();
  return settings ? *settings : PLAIN;
}

ScopedStyleSettings::ScopedStyleSettings(StyleSettings settings) : previous_(current()) {
  current() = settings;
}

ScopedStyleSettings::~ScopedStyleSettings() {
  current() = previous_;
}

}  // namespace regscope
