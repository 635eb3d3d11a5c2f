# What `cmake --install` and the Debian package put on a system: the
# program, its manual page, the shell completions and the JSON Schema of
# its --json output, in the places Debian's man, bash-completion, zsh and
# fish look, and share/regscope/.

include(GNUInstallDirs)

install(TARGETS regscope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The JSON Schema of the --json document (doc/), for scripts to validate
# against.
set(REGSCOPE_SCHEMA_NAME regscope-json.schema.json)
install(FILES ${PROJECT_SOURCE_DIR}/doc/${REGSCOPE_SCHEMA_NAME}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/regscope)

# The manual is roff with the version and the schema's path filled in and
# the option list written from the option table, as are the completions.
# The path is where `cmake --install` puts the schema by default; the
# manual that is installed names where it was installed (install_manual.cmake).
set(REGSCOPE_BUILT_SCHEMA_PATH "${CMAKE_INSTALL_FULL_DATADIR}/regscope/${REGSCOPE_SCHEMA_NAME}")
string(REPLACE "-" "\\-" REGSCOPE_SCHEMA_PATH "${REGSCOPE_BUILT_SCHEMA_PATH}")
# The manual quotes the schema's $id, which names the version it describes.
file(READ ${PROJECT_SOURCE_DIR}/doc/${REGSCOPE_SCHEMA_NAME} REGSCOPE_SCHEMA_TEXT)
string(JSON REGSCOPE_SCHEMA_ID GET "${REGSCOPE_SCHEMA_TEXT}" "$id")
string(REPLACE "-" "\\-" REGSCOPE_SCHEMA_ID "${REGSCOPE_SCHEMA_ID}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/doc/${REGSCOPE_SCHEMA_NAME})
configure_file(${PROJECT_SOURCE_DIR}/doc/regscope.1.in ${PROJECT_BINARY_DIR}/regscope.1.in @ONLY)
set(REGSCOPE_COMPLETIONS
  ${PROJECT_BINARY_DIR}/completions/regscope.bash
  ${PROJECT_BINARY_DIR}/completions/_regscope
  ${PROJECT_BINARY_DIR}/completions/regscope.fish)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/regscope.1 ${REGSCOPE_COMPLETIONS}
  COMMAND regscope_docs ${PROJECT_BINARY_DIR}/regscope.1.in ${PROJECT_BINARY_DIR}
  DEPENDS regscope_docs ${PROJECT_BINARY_DIR}/regscope.1.in
  VERBATIM)
add_custom_target(regscope_docs_written ALL
  DEPENDS ${PROJECT_BINARY_DIR}/regscope.1 ${REGSCOPE_COMPLETIONS})
# Debian installs manuals compressed, without a time stamp in the archive.
install(CODE "
  set(REGSCOPE_BUILT_MANUAL \"${PROJECT_BINARY_DIR}/regscope.1\")
  set(REGSCOPE_INSTALLED_MANUAL \"${PROJECT_BINARY_DIR}/installed/regscope.1.gz\")
  set(REGSCOPE_BUILT_SCHEMA_PATH \"${REGSCOPE_BUILT_SCHEMA_PATH}\")
  set(REGSCOPE_SCHEMA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(REGSCOPE_SCHEMA_NAME \"${REGSCOPE_SCHEMA_NAME}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_manual.cmake)
install(FILES ${PROJECT_BINARY_DIR}/installed/regscope.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_BINARY_DIR}/completions/regscope.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME regscope)
install(FILES ${PROJECT_BINARY_DIR}/completions/_regscope
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_BINARY_DIR}/completions/regscope.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The Debian package: `cpack -G DEB` in a build tree (./dev.sh package).
string(REGEX MATCH "^[0-9]+" REGSCOPE_ICU_MAJOR "${ICU_VERSION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME regscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "WHOIS client with colours, registry links, Markdown and pictures")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "regscope looks up a domain name, an IP address or range or an AS number"
  "in the WHOIS database responsible for it, found through IANA's referral,"
  "falls back to RADB when the registry has no data, and prints the answer"
  "coloured by field, with clickable links to the regional registries' web"
  "query pages. Servers that can render their own answers are asked for"
  "colours, Markdown and pictures, which regscope draws in the terminal."
  "Control sequences in an answer are shown, never obeyed.")
set(REGSCOPE_PACKAGE_MAINTAINER
  "regscope maintainers <maintainers@users.noreply.c-seed-af796310.example>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${REGSCOPE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# regscope_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Run-time dependencies as dpkg-shlibdeps finds them in the binary: the
# shared libraries it links, never their -dev packages. The libraries it
# opens at run time (text/shared_library.hpp) are invisible to dpkg-shlibdeps
# and named here, each with the version it would compute from the functions
# called; libcurl4 from the first version with every option the RDAP road
# sets (CURLOPT_PROTOCOLS_STR); ICU's package is the one of its version,
# which every name of its functions carries; libsimdjson's is the one of the
# version of simdjson.h, whose inline code the program holds. tests/install/package_check.sh
# checks that every library the program opens has its package here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS
  "libcurl4 (>= 7.85.0)"
  "libidn2-0 (>= 2.0.0)"
  "libcmark0.30.2 (>= 0.30.2)"
  "libchafa0 (>= 1.6.0)"
  "libpng16-16 (>= 1.6.2-1)"
  "libicu${REGSCOPE_ICU_MAJOR}"
  "libsimdjson14 (>= ${simdjson_VERSION})")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
