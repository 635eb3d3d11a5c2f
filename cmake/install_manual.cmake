# Run by `cmake --install` and CPack before the manual is copied: the
# manual that the build wrote, naming the JSON Schema where this install
# puts it (the prefix may be another than the configured one: CPack's /usr,
# `cmake --install --prefix`), compressed as Debian installs manuals.
# install.cmake sets the REGSCOPE_* variables.

if(IS_ABSOLUTE "${REGSCOPE_SCHEMA_DATADIR}")
  set(datadir "${REGSCOPE_SCHEMA_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${REGSCOPE_SCHEMA_DATADIR}")
endif()
# In roff, a hyphen to copy as typed is written "\-".
string(REPLACE "-" "\\-" built_path "${REGSCOPE_BUILT_SCHEMA_PATH}")
string(REPLACE "-" "\\-" installed_path "${datadir}/regscope/${REGSCOPE_SCHEMA_NAME}")

file(READ "${REGSCOPE_BUILT_MANUAL}" manual)
string(FIND "${manual}" "${built_path}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${REGSCOPE_BUILT_MANUAL} does not name ${REGSCOPE_BUILT_SCHEMA_PATH}")
endif()
string(REPLACE "${built_path}" "${installed_path}" manual "${manual}")

get_filename_component(folder "${REGSCOPE_INSTALLED_MANUAL}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
string(REGEX REPLACE "\\.gz$" "" plain "${REGSCOPE_INSTALLED_MANUAL}")
file(WRITE "${plain}" "${manual}")
execute_process(COMMAND gzip -9nf "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
