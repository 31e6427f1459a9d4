# install.cmake: installs Coil as a desktop game (launcher, data, icon, menu entry, manual) and packs it as a .deb.
include(GNUInstallDirs)

# One reverse-DNS name ties the menu entry, the icon and the software-centre entry together.
set(COIL_APP_ID "io.github.coilgame.Coil" CACHE STRING "Reverse-DNS id of the desktop entry, icon and AppStream data")
# The developers' id is the application's without its last part.
string(REGEX REPLACE "[.][^.]*$" "" COIL_DEVELOPER_ID "${COIL_APP_ID}")
# example.org is reserved for examples: software centres show this address, and look for the
# screenshots under it, once a packager sets the project's real one.
set(COIL_HOMEPAGE "https://coil.example.org/" CACHE STRING "Home page named in the AppStream data, ending in /; its screenshots/ holds docs/screenshots")
if(NOT COIL_HOMEPAGE MATCHES "^https://.*/$")
  message(FATAL_ERROR "COIL_HOMEPAGE must be an https address ending in /")
endif()

# Where the launcher goes and which licence file comes with it: "plain" puts the launcher in
# bin/ beside LICENSE, "debian" in games/, as Debian keeps games, and leaves the licence to
# the package's copyright file.
set(COIL_INSTALL_LAYOUT plain CACHE STRING "Install layout: plain (bin/coil and LICENSE) or debian (games/coil, no LICENSE)")
set_property(CACHE COIL_INSTALL_LAYOUT PROPERTY STRINGS plain debian)
if(COIL_INSTALL_LAYOUT STREQUAL plain)
  set(COIL_LAUNCHER_DIR ${CMAKE_INSTALL_BINDIR})
elseif(COIL_INSTALL_LAYOUT STREQUAL debian)
  set(COIL_LAUNCHER_DIR games)
else()
  message(FATAL_ERROR "COIL_INSTALL_LAYOUT is '${COIL_INSTALL_LAYOUT}': it must be plain or debian")
endif()

set(COIL_GAME_DIR ${CMAKE_INSTALL_LIBEXECDIR}/coil)
# Debian's place for games' data, which also keeps it apart from the player's own folder,
# $XDG_DATA_HOME/coil, when Coil is installed into ~/.local.
set(COIL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/coil)
set(COIL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
# COIL_DATAFILE_NAMES and COIL_SCORE_NAMES come from src/tables/datafiles.h; the launcher gets them too.
list(JOIN COIL_DATAFILE_NAMES " " COIL_LAUNCHER_DATAFILES)
list(JOIN COIL_SCORE_NAMES " " COIL_LAUNCHER_SCORE_FILES)

# The launcher reaches the game and its data relative to its own folder, so any --prefix works;
# a folder configured as an absolute path is used as it is.
function(coil_path_from_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${COIL_LAUNCHER_DIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH relative "/prefix/${COIL_LAUNCHER_DIR}" "/prefix/${dir}")
    set(${out} "${relative}" PARENT_SCOPE)
  endif()
endfunction()
coil_path_from_bindir(COIL_LAUNCHER_GAME "${COIL_GAME_DIR}/coil")
coil_path_from_bindir(COIL_LAUNCHER_DATA "${COIL_DATA_DIR}")
# A self-contained tree (scripts/tarball.sh) keeps the libraries it brings here, the
# library's modules in allegro/.
set(COIL_BUNDLE_DIR lib/coil)
coil_path_from_bindir(COIL_LAUNCHER_MODULES "${COIL_BUNDLE_DIR}/allegro")
# The manual names the folders as the Debian package lays them out.
set(COIL_MAN_GAME "${COIL_GAME_DIR}/coil")
set(COIL_MAN_DATADIR "${COIL_DATA_DIR}")
set(COIL_MAN_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
foreach(var COIL_MAN_GAME COIL_MAN_DATADIR COIL_MAN_DOCDIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "/usr/${${var}}")
  endif()
endforeach()

configure_file(dist/coil.sh ${COIL_DIST_DIR}/coil @ONLY)
configure_file(dist/coil.desktop ${COIL_DIST_DIR}/${COIL_APP_ID}.desktop @ONLY)
configure_file(dist/coil.metainfo.xml ${COIL_DIST_DIR}/${COIL_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/coil.6 ${COIL_DIST_DIR}/coil.6 @ONLY)
# The tests read the layout from here instead of assuming one.
set(COIL_LAYOUT_LINES
  "# Folders of an install, relative to its prefix, as this build lays them out."
  "layout='${COIL_INSTALL_LAYOUT}'"
  "launcher_dir='${COIL_LAUNCHER_DIR}'"
  "game_dir='${COIL_GAME_DIR}'"
  "data_dir='${COIL_DATA_DIR}'"
  "doc_dir='${CMAKE_INSTALL_DOCDIR}'"
  "bundle_dir='${COIL_BUNDLE_DIR}'")
list(JOIN COIL_LAYOUT_LINES "\n" COIL_LAYOUT_TEXT)
file(WRITE ${COIL_DIST_DIR}/layout.sh "${COIL_LAYOUT_TEXT}\n")

# example.org is reserved for examples, so this valid address reaches nobody until a packager
# sets a real one.
set(COIL_MAINTAINER "Coil developers <coil@example.org>" CACHE STRING "Maintainer of the .deb that CPack makes")

# The Debian revision comes from the changelog's latest entry, as dpkg takes it, and its
# upstream part must be this version, so that a release cannot ship last release's entry.
file(STRINGS debian/changelog COIL_DEBIAN_HEADING LIMIT_COUNT 1)
if(NOT COIL_DEBIAN_HEADING MATCHES "^coil \\(([^-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: the first line is not 'coil (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog: its latest entry is for ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(COIL_DEBIAN_REVISION ${CMAKE_MATCH_2})

# Fresh defaults of their own, since the play folder's score files change as people play.
list(TRANSFORM COIL_SCORE_NAMES PREPEND ${COIL_DIST_DIR}/defaults/ OUTPUT_VARIABLE COIL_DEFAULT_SCORES)
add_custom_command(
  OUTPUT ${COIL_DEFAULT_SCORES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${COIL_DIST_DIR}/defaults
  COMMAND ${CMAKE_COMMAND} -E make_directory ${COIL_DIST_DIR}/defaults
  COMMAND coil-default-scores ${COIL_DIST_DIR}/defaults
  DEPENDS coil-default-scores
  COMMENT "Default score files for installing"
  VERBATIM)

add_executable(coil-icon dist/icon_maker.cpp)
target_link_libraries(coil-icon PRIVATE PNG::PNG)
set(COIL_ICON_SIZES 48 64 128 256)
set(COIL_ICONS)
foreach(size IN LISTS COIL_ICON_SIZES)
  add_custom_command(
    OUTPUT ${COIL_DIST_DIR}/icons/${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${COIL_DIST_DIR}/icons
    COMMAND coil-icon ${COIL_DIST_DIR}/icons/${size}.png ${size}
    DEPENDS coil-icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND COIL_ICONS ${COIL_DIST_DIR}/icons/${size}.png)
  install(FILES ${COIL_DIST_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${COIL_APP_ID}.png)
endforeach()

# Debian wants manual pages and changelogs compressed, without a time stamp so that builds repeat.
find_program(COIL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${COIL_DIST_DIR}/coil.6.gz
  COMMAND ${COIL_GZIP} -9nkf ${COIL_DIST_DIR}/coil.6
  DEPENDS ${COIL_DIST_DIR}/coil.6
  VERBATIM)
set(COIL_MAN_PAGE ${COIL_DIST_DIR}/coil.6.gz)
set(COIL_CHANGELOGS ${COIL_DIST_DIR}/changelog.gz ${COIL_DIST_DIR}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${COIL_CHANGELOGS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${COIL_DIST_DIR}/changelog
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/debian/changelog ${COIL_DIST_DIR}/changelog.Debian
  COMMAND ${COIL_GZIP} -9nf ${COIL_DIST_DIR}/changelog ${COIL_DIST_DIR}/changelog.Debian
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/debian/changelog
  VERBATIM)

add_custom_target(coil-dist-files ALL DEPENDS ${COIL_DEFAULT_SCORES} ${COIL_ICONS} ${COIL_MAN_PAGE} ${COIL_CHANGELOGS})

# The installed game is hardened as Debian builds its own packages: checked string and memory
# calls, and relocations bound and made read-only at start.
# A builder's own flags that already fortify, as Debian's do, are left to choose the level.
if(NOT COIL_SANITIZE AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  foreach(target coilgame coil)
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endforeach()
endif()
if(NOT COIL_SANITIZE)
  target_link_options(coil PRIVATE -Wl,-z,relro,-z,now)
endif()
install(TARGETS coil RUNTIME DESTINATION ${COIL_GAME_DIR})
list(TRANSFORM COIL_DATAFILE_NAMES PREPEND ${COIL_PLAY_DIR}/ OUTPUT_VARIABLE COIL_INSTALLED_DATAFILES)
install(FILES ${COIL_INSTALLED_DATAFILES} ${COIL_DEFAULT_SCORES} DESTINATION ${COIL_DATA_DIR})
# The repository's README links to screenshots and developers' documents; players get one
# that stands on its own.
install(FILES dist/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian keeps games' commands in /usr/games and wants its own copyright file instead of
# LICENSE, so CPack's package takes the launcher and the licence from a component of its own.
# Both launcher folders sit one level under the prefix, so the same relative paths hold.
install(PROGRAMS ${COIL_DIST_DIR}/coil DESTINATION ${COIL_LAUNCHER_DIR} COMPONENT plain)
if(COIL_INSTALL_LAYOUT STREQUAL plain)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT plain)
endif()
install(PROGRAMS ${COIL_DIST_DIR}/coil DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES debian/copyright ${COIL_CHANGELOGS} DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT debian EXCLUDE_FROM_ALL)
# Stripping keeps the compiler's name and version in .comment; Debian's packages drop it.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${COIL_GAME_DIR}/coil\" COMMAND_ERROR_IS_FATAL ANY)"
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES debian/coil.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME coil
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${COIL_DIST_DIR}/${COIL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${COIL_DIST_DIR}/${COIL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${COIL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(BUILD_TESTING)
# The launcher tests install and pack into folders of their own, one at a time, since each
# install rewrites the build folder's install_manifest.txt.
add_test(NAME launcher COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher_test.sh files ${CMAKE_BINARY_DIR})
add_test(NAME launcher_window COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher_test.sh window ${CMAKE_BINARY_DIR})
add_test(NAME desktop_metadata COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher_test.sh metadata ${CMAKE_BINARY_DIR})
set_tests_properties(launcher launcher_window desktop_metadata PROPERTIES
  RESOURCE_LOCK coil-install SKIP_RETURN_CODE 77 TIMEOUT 120
  ENVIRONMENT_MODIFICATION "${COIL_TEST_TMPDIR}" FIXTURES_REQUIRED test_tmp)
# CPack's package is made from the plain build only; packing and lintian take a minute on a busy machine.
if(NOT COIL_SANITIZE AND COIL_INSTALL_LAYOUT STREQUAL plain)
  add_test(NAME desktop_package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/launcher_test.sh package ${CMAKE_BINARY_DIR})
  set_tests_properties(desktop_package PROPERTIES RESOURCE_LOCK coil-install SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT_MODIFICATION "${COIL_TEST_TMPDIR}" FIXTURES_REQUIRED test_tmp)
endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME coil)
set(CPACK_PACKAGE_VENDOR "Coil developers")
set(CPACK_PACKAGE_CONTACT "${COIL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake game: steer a growing snake to the food")
set(CPACK_PACKAGE_DESCRIPTION "Coil is a snake game for the keyboard. Steer the snake over a board\nthat wraps round at every edge; every bite makes it grow longer, and a\ncrash into its own body starts a new snake at once. Three themes, five\nspeeds and a table of the ten best scores for each player.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${COIL_DEBIAN_REVISION})
# One package of every component but the plain install's launcher and licence.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
list(REMOVE_ITEM CPACK_COMPONENTS_ALL plain)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries with their versions; without it, the ones the game links.
find_program(COIL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(COIL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "liballegro4.4 (>= 2:4.4.3), libc6")
endif()
include(CPack)

# CPack gives the members of a .deb the modes its umask leaves them; this target packs under
# the usual 022, so the package is the same whoever builds it.
add_custom_target(coil-deb
  COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" "${CMAKE_CPACK_COMMAND}"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing build/coil_${PROJECT_VERSION}-${COIL_DEBIAN_REVISION}_amd64.deb with CPack"
  VERBATIM)
