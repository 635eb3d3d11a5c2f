#include "text/icu_library.hpp"

#include <unicode/uvernum.h>

#include <string>

#include "text/shared_library.hpp"

namespace regscope {

const Result<IcuCommon>& icu_common() {
  static const Result<IcuCommon> opened = open_function_table<IcuCommon>(
      "libicuuc.so." U_ICU_VERSION_SHORT,
      [](const SharedLibrary& library, IcuCommon& icu, std::string& missing) {
#define REGSCOPE_ICU_COMMON_FIND(member, function) \
  library.find(REGSCOPE_ICU_EXPORTED_NAME(function), icu.member, missing);
        REGSCOPE_ICU_COMMON_FUNCTIONS(REGSCOPE_ICU_COMMON_FIND)
#undef REGSCOPE_ICU_COMMON_FIND
      });
  return opened;
}

}  // namespace regscope
