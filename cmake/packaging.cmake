# Where an install puts palverin, and the Debian package made of it.
#
# The program finds its interpreter at ../libexec/palverin/ from its own
# file, so these two places go together.
install(TARGETS palverin RUNTIME DESTINATION bin)
install(TARGETS palverin-command RUNTIME DESTINATION libexec/palverin)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/palverin)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION share/doc/palverin)
install(FILES ${CMAKE_SOURCE_DIR}/completion/palverin.bash DESTINATION share/bash-completion/completions
        RENAME palverin)
install(FILES ${CMAKE_SOURCE_DIR}/debian/palverin.lintian-overrides DESTINATION share/lintian/overrides
        RENAME palverin)

# The manual page and the changelog go compressed, as Debian's policy asks
# (gzip -9n: the same bytes from the same input, no name or time stored).
find_program(PALVERIN_GZIP gzip REQUIRED)
function(palverin_gzipped source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${PALVERIN_GZIP} -9n -c ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()
palverin_gzipped(${CMAKE_SOURCE_DIR}/doc/palverin.1 ${CMAKE_BINARY_DIR}/palverin.1.gz)
palverin_gzipped(${CMAKE_SOURCE_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(palverin_compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/palverin.1.gz
                                                      ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/palverin.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/palverin)

# Stripped of the compiler's note as well as the symbols: nothing the program needs.
foreach(program palverin palverin-command)
  add_custom_command(TARGET ${program} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${program}>
                     VERBATIM)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ledgers DESTINATION share/doc/palverin/examples)

set(PALVERIN_MAINTAINER "palverin maintainers <maintainers@palverin.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME palverin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "repair a ledger index that files one account under several ledger numbers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "palverin pads and sorts a ledger index, prints a sorted listing so that
the operator can spot entries filed under several ledger numbers, and
then, pass by pass, merges the duplicates' data files into a base
ledger's file and blanks their index entries. It runs at an 80 x 25
terminal and brings its own command interpreter for the sort and copies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PALVERIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends computed from the linked libraries (dpkg-shlibdeps, package dpkg-dev),
# and the print spooler's library, which the program loads only to print.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 2.3)")
# A listing as a PDF needs the drawing library and the font, loaded only then.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcairo2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
