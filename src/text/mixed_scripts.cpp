/*
 * Names the scripts mixed within the labels of a domain name. One spoof checker, set up on the
 * first call and kept, judges each label between dots; the letters of the labels it flags are
 * counted by script, in one tally for the whole name. The tally is then sorted and turned into
 * ICU's script names.
 */
#include "text/mixed_scripts.hpp"

#include <algorithm>
#include <memory>

#include "text/icu_library.hpp"

namespace regscope {
namespace {

// Closes the checker through the table it was opened with, which must outlive it. `icu` is null
// only beside a null checker, for which unique_ptr never calls this.
struct SpoofCheckerDeleter {
  const IcuI18n* icu = nullptr;
  void operator()(USpoofChecker* checker) const { icu->close_spoof_checker(checker); }
};
using SpoofChecker = std::unique_ptr<USpoofChecker, SpoofCheckerDeleter>;

// None when ICU cannot be had: no name is then found to mix scripts.
SpoofChecker restriction_checker() {
  const auto& library = icu_i18n();
  // Both libraries are required here because mixed_scripts takes icu_common().value() unchecked
  // once it has a checker.
  if (!library || !icu_common()) return SpoofChecker(nullptr, SpoofCheckerDeleter{});
  const IcuI18n& icu = library.value();
  UErrorCode status = U_ZERO_ERROR;
  SpoofChecker checker(icu.open_spoof_checker(&status), SpoofCheckerDeleter{&icu});
  if (U_FAILURE(status)) return SpoofChecker(nullptr, SpoofCheckerDeleter{});
  // Leaves this one check on, the bit that mixes_scripts looks for in the result.
  icu.set_spoof_checks(checker.get(), USPOOF_RESTRICTION_LEVEL, &status);
  icu.set_restriction_level(checker.get(), USPOOF_HIGHLY_RESTRICTIVE);
  return U_SUCCESS(status) ? std::move(checker) : SpoofChecker(nullptr, SpoofCheckerDeleter{});
}

bool mixes_scripts(const SpoofChecker& checker, std::string_view label) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t result = checker.get_deleter().icu->check_utf8(
      checker.get(), label.data(), static_cast<int32_t>(label.size()), nullptr, &status);
  return U_SUCCESS(status) && (result & USPOOF_RESTRICTION_LEVEL) != 0;
}

// `first` is the script's rank by first appearance across the flagged labels, not a byte offset.
struct ScriptCount {
  UScriptCode script;
  size_t letters;
  size_t first;
};

// Adds the letters of `label` to their scripts' counts; characters common
// to all scripts (digits, the hyphen) and marks that take their base's
// script count for none.
bool count_scripts(const IcuCommon& icu, std::string_view label, std::vector<ScriptCount>& counts,
                   size_t& position) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(label.data());
  const auto length = static_cast<int32_t>(label.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for ill-formed UTF-8, and the caller then drops the whole
    // answer.
    if (c < 0) return false;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = icu.script_of(c, &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const ScriptCount& count) { return count.script == script; });
    if (found == counts.end()) {
      counts.push_back({script, 1, position++});
    } else {
      ++found->letters;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> mixed_scripts(std::string_view name) {
  static const SpoofChecker checker = restriction_checker();
  if (!checker) return {};
  const IcuCommon& icu = icu_common().value();
  std::vector<ScriptCount> counts;
  size_t position = 0;
  // Without a further dot, `dot` is the size and `start` passes it, ending the loop: "a.b" gives
  // labels at 0 and 2, then 4 > 3. A final dot gives one empty label.
  for (size_t start = 0; start <= name.size();) {
    const size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view label = name.substr(start, dot - start);
    if (mixes_scripts(checker, label) && !count_scripts(icu, label, counts, position)) return {};
    start = dot + 1;
  }
  // Ranks differ, so ties have a fixed order: four Latin letters and one Cyrillic give "Latin",
  // "Cyrillic".
  std::stable_sort(counts.begin(), counts.end(), [](const ScriptCount& a, const ScriptCount& b) {
    return a.letters != b.letters ? a.letters > b.letters : a.first < b.first;
  });
  std::vector<std::string> names;
  for (const ScriptCount& count : counts) names.emplace_back(icu.script_name(count.script));
  // A label the checker refused for another reason than its scripts.
  if (names.size() < 2) return {};
  return names;
}

}  // namespace regscope
