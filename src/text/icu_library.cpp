/*
 * Loads the ICU libraries at run time into tables of function pointers and converts UTF-8 to
 * UTF-16 through one of them. Each library is opened on the first call of its accessor, and the
 * result, success or failure, is kept for later calls.
 */
#include "text/icu_library.hpp"

#include <unicode/uvernum.h>

#include <string>

#include "text/shared_library.hpp"

namespace regscope {

const Result<IcuCommon>& icu_common() {
  static const Result<IcuCommon> opened = open_function_table<IcuCommon>(
      "libicuuc.so." U_ICU_VERSION_SHORT,
      [](const SharedLibrary& library, IcuCommon& icu, std::string& missing) {
// Expanded once per entry of the function list, so a table member and its lookup come from the
// same entry.
#define REGSCOPE_ICU_COMMON_FIND(member, function) \
  library.find(REGSCOPE_ICU_EXPORTED_NAME(function), icu.member, missing);
        REGSCOPE_ICU_COMMON_FUNCTIONS(REGSCOPE_ICU_COMMON_FIND)
#undef REGSCOPE_ICU_COMMON_FIND
      });
  return opened;
}

const Result<IcuI18n>& icu_i18n() {
  static const Result<IcuI18n> opened = open_function_table<IcuI18n>(
      "libicui18n.so." U_ICU_VERSION_SHORT,
      [](const SharedLibrary& library, IcuI18n& icu, std::string& missing) {
#define REGSCOPE_ICU_I18N_FIND(member, function) \
  library.find(REGSCOPE_ICU_EXPORTED_NAME(function), icu.member, missing);
        REGSCOPE_ICU_I18N_FUNCTIONS(REGSCOPE_ICU_I18N_FIND)
#undef REGSCOPE_ICU_I18N_FIND
      });
  return opened;
}

std::u16string utf16_of(const IcuCommon& icu, std::string_view text) {
  // One unit per byte is always enough: sequences of one to three bytes give one unit, and four
  // bytes give two.
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu.from_utf8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), 0xfffd, nullptr, &status);
  // A failed conversion yields an empty string.
  units.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return units;
}

}  // namespace regscope
