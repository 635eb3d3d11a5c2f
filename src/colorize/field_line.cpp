#include "colorize/field_line.hpp"

#include "colorize/key_styles.hpp"
#include "colorize/value_rules.hpp"
#include "style/color_switch.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

// A key lower-cased: on the stack for the usual short ASCII key, through
// the full Unicode mapping otherwise.
class LowerKey {
 public:
  explicit LowerKey(std::string_view key) {
    if (key.size() <= sizeof short_key_ && lower_ascii(key)) {
      view_ = std::string_view(short_key_, key.size());
    } else {
      long_key_ = to_lower(key);
      view_ = long_key_;
    }
  }
  LowerKey(const LowerKey&) = delete;
  LowerKey& operator=(const LowerKey&) = delete;

  std::string_view view() const { return view_; }

 private:
  // Fills short_key_; false when the key is not ASCII.
  bool lower_ascii(std::string_view key) {
    for (size_t i = 0; i < key.size(); ++i) {
      const char c = key[i];
      if (static_cast<unsigned char>(c) >= 0x80) return false;
      short_key_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
  }

  char short_key_[48];
  std::string long_key_;
  std::string_view view_;
};

}  // namespace

bool append_field_line(std::string& out, std::string_view line, const StyleSettings& settings) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view key = trim(line.substr(0, colon));
  const std::string_view value = trim(line.substr(colon + 1));
  const LowerKey lower_key(key);
  append_styled(out, key, key_style(lower_key.view()), settings);
  out += ": ";
  append_value_style(out, FieldText{key, lower_key.view(), value}, settings);
  return true;
}

std::optional<std::string> colorize_field_line(std::string_view line) {
  std::string out;
  if (!append_field_line(out, line, style_settings())) return std::nullopt;
  return out;
}

}  // namespace regscope
