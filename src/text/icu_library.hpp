#pragma once

// ICU's common library, opened when text first needs more than ASCII: most
// answers are ASCII from end to end, and every ASCII path of the program
// goes without ICU. Loaded with the program, libicuuc and its 30 MB of data
// would be a large part of every short lookup's start.

#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/udat.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>

#include "text/result.hpp"

namespace regscope {

// Every function of libicuuc that the program calls, X(member, function),
// through ICU's C interface, whose names carry its version.
#define REGSCOPE_ICU_COMMON_FUNCTIONS(X)             \
  X(error_name, u_errorName)                         \
  X(has_binary_property, u_hasBinaryProperty)        \
  X(is_white_space, u_isUWhiteSpace)                 \
  X(open_converter, ucnv_open)                       \
  X(close_converter, ucnv_close)                     \
  X(convert, ucnv_convertEx)                         \
  X(from_utf8, u_strFromUTF8WithSub)                 \
  X(to_utf8, u_strToUTF8WithSub)                     \
  X(to_upper, u_strToUpper)                          \
  X(to_lower, u_strToLower)                          \
  X(previous_code_point_body, utf8_prevCharSafeBody) \
  X(script_of, uscript_getScript)                    \
  X(script_name, uscript_getName)

struct IcuCommon {
#define REGSCOPE_ICU_COMMON_MEMBER(member, function) decltype(&::function) member = nullptr;
  REGSCOPE_ICU_COMMON_FUNCTIONS(REGSCOPE_ICU_COMMON_MEMBER)
#undef REGSCOPE_ICU_COMMON_MEMBER
};

// libicuuc with every function found, opened on the first call and kept
// for the run; or, on every call, why it cannot be had.
const Result<IcuCommon>& icu_common();

// The same of libicui18n: dates and calendars, and the spoof checker.
#define REGSCOPE_ICU_I18N_FUNCTIONS(X)                 \
  X(open_format, udat_open)                            \
  X(set_lenient, udat_setLenient)                      \
  X(parse, udat_parse)                                 \
  X(close_format, udat_close)                          \
  X(open_calendar, ucal_open)                          \
  X(set_millis, ucal_setMillis)                        \
  X(get, ucal_get)                                     \
  X(close_calendar, ucal_close)                        \
  X(open_spoof_checker, uspoof_open)                   \
  X(close_spoof_checker, uspoof_close)                 \
  X(set_spoof_checks, uspoof_setChecks)                \
  X(set_restriction_level, uspoof_setRestrictionLevel) \
  X(check_utf8, uspoof_checkUTF8)

struct IcuI18n {
#define REGSCOPE_ICU_I18N_MEMBER(member, function) decltype(&::function) member = nullptr;
  REGSCOPE_ICU_I18N_FUNCTIONS(REGSCOPE_ICU_I18N_MEMBER)
#undef REGSCOPE_ICU_I18N_MEMBER
};

const Result<IcuI18n>& icu_i18n();

// `text` in UTF-16, ill-formed bytes as U+FFFD each. `text` is shorter
// than ICU's counters reach (2 GiB); it never has more UTF-16 units than
// bytes.
std::u16string utf16_of(const IcuCommon& icu, std::string_view text);

// A function's name as the library exports it: ICU's headers rename each
// function to carry the version ("u_errorName_72"), and this is the name
// after that renaming.
#define REGSCOPE_ICU_EXPORTED_NAME_OF(function) #function
#define REGSCOPE_ICU_EXPORTED_NAME(function) REGSCOPE_ICU_EXPORTED_NAME_OF(function)

}  // namespace regscope
