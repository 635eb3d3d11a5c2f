#include "log/verbose_log.hpp"

#include <ostream>

#include "text/terminal_safety.hpp"

namespace regscope {

// Verbose lines quote remote text (referred hosts, capability answers), so
// they pass through the same neutralisation as answers; the styles added
// here are SGR only and survive it.
void VerboseLog::line(std::string_view text, const TextStyle& style) const {
  if (!out_) return;
  *out_ << neutralize_controls(styled(text, style)) << '\n';
  out_->flush();
}

void VerboseLog::labelled(std::string_view label, const TextStyle& label_style,
                          std::string_view value, const TextStyle& value_style) const {
  if (!out_) return;
  *out_ << neutralize_controls(styled(label, label_style) + ": " + styled(value, value_style))
        << '\n';
  out_->flush();
}

}  // namespace regscope
