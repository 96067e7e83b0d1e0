# Installing and packaging: `cmake --install build --prefix DIR` lays out a tree the way Debian
# places a game, `cmake --build build --target package` (or cpack) makes the .deb from the same
# rules.
#
#   games/sayitright                                   the game
#   lib/games/sayitright/sayitright-media.so           its window, drawing and sound (SDL), loaded when needed
#   share/games/sayitright/                            the data folder, without its notes (*.md)
#   share/applications/com.sayitright.game.desktop
#   share/icons/hicolor/scalable/apps/com.sayitright.game.svg
#   share/metainfo/com.sayitright.game.metainfo.xml
#   share/man/man6/sayitright.6.gz
#   share/doc/sayitright/copyright, changelog.Debian.gz, examples/demo.txt (a scripted game)
#   share/lintian/overrides/sayitright                 lintian's notes that do not apply here
#
# The installed binary finds its data at ../share/games/sayitright from its own path
# (app::defaultDataDir), so any prefix works. The Noto fonts come from Debian's font packages
# and are not copied.

include(GNUInstallDirs)

# The id the app reports as its package id (AppServices::packageId) on every platform; the menu
# entry, the icon and the AppStream metadata carry it too.
set(SIR_APP_ID com.sayitright.game)
set(SIR_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(SIR_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
set(SIR_INSTALL_BINDIR games CACHE STRING "Where the game's binary installs, under the prefix")
set(SIR_INSTALL_GAMEDIR share/games/sayitright)  # the binary looks here: keep it in step
set(SIR_INSTALL_MODULEDIR lib/games/sayitright)  # and here, from its own folder (MediaLoaded.cpp)
set(SIR_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/sayitright)
# Folders made on the way are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The release date in the metadata: SOURCE_DATE_EPOCH when the caller sets it (reproducible
# builds), else the day of configuring.
string(TIMESTAMP SIR_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file("${SIR_PACKAGING_DIR}/${SIR_APP_ID}.metainfo.xml.in"
  "${SIR_PACKAGING_OUT}/${SIR_APP_ID}.metainfo.xml" @ONLY)
configure_file("${SIR_PACKAGING_DIR}/sayitright.6.in" "${SIR_PACKAGING_OUT}/sayitright.6" @ONLY)
configure_file("${SIR_PACKAGING_DIR}/debian/changelog" "${SIR_PACKAGING_OUT}/changelog.Debian" COPYONLY)
# The manual page and the changelog go compressed (-n: no name or time stamp inside, so the
# files are reproducible).
find_program(SIR_GZIP gzip REQUIRED)
foreach(file sayitright.6 changelog.Debian)
  execute_process(COMMAND ${SIR_GZIP} -9nkf "${SIR_PACKAGING_OUT}/${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS sayitright RUNTIME DESTINATION ${SIR_INSTALL_BINDIR})
install(TARGETS sayitright_media LIBRARY DESTINATION ${SIR_INSTALL_MODULEDIR} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION ${SIR_INSTALL_GAMEDIR}
  PATTERN "*.md" EXCLUDE)
install(FILES "${SIR_PACKAGING_DIR}/${SIR_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/data/sprites/app_icon.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SIR_APP_ID}.svg)
install(FILES "${SIR_PACKAGING_OUT}/${SIR_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${SIR_PACKAGING_OUT}/sayitright.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${SIR_PACKAGING_DIR}/debian/copyright" "${SIR_PACKAGING_OUT}/changelog.Debian.gz"
  DESTINATION ${SIR_INSTALL_DOCDIR})
install(FILES "${CMAKE_SOURCE_DIR}/tests/scenarios/demo.txt" DESTINATION ${SIR_INSTALL_DOCDIR}/examples)
install(FILES "${SIR_PACKAGING_DIR}/debian/lintian-overrides"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sayitright)
# A stripped install (cpack, `cmake --install --strip`) also drops the compilers' version notes,
# as Debian's own packaging does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(elf ${SIR_INSTALL_BINDIR}/sayitright ${SIR_INSTALL_MODULEDIR}/sayitright-media.so)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${elf}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# ---- the Debian package ---------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sayitright)
set(CPACK_PACKAGE_VENDOR "Say It Right developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "conversation quiz game in eleven languages")
set(CPACK_PACKAGE_DESCRIPTION
  "Each of the 39 levels of Say It Right is a short conversation between
a man and a girl: her question is typed out, the player picks one of two
answers, and a meter and a row of dots show how it goes. A won level pays
coins and opens the next one; a lost one can be continued or retried.
The game speaks English, Vietnamese, Japanese, Portuguese, Simplified
Chinese, French, German, Arabic, Spanish, Russian and Korean, and has an
interview mode.

It plays in a portrait window and also runs headless under a line-based
script driver, for testing and demos.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision: packaging/debian/changelog's first entry is VERSION-RELEASE.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Say It Right developers <dev@sayitright.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://games.sayitright.example/")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages come from dpkg-shlibdeps; the fonts are loaded by file name at
# run time, so nothing links them and they are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
find_program(SIR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SIR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "No dpkg-shlibdeps (dpkg-dev): the .deb will list only the font packages")
endif()

# `package_source`: the tree without build folders or version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/")

include(CPack)

# ---- tests ----------------------------------------------------------------------------------

if(NOT BUILD_TESTING)
  return()
endif()

# Checked in a temporary prefix. It installs from the build tree, which writes its
# install_manifest.txt: the tests that do are run one at a time (sir_build_install).
add_test(NAME packaging/install
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/check-install.sh
    ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(packaging/install PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 RESOURCE_LOCK sir_build_install)

# The .deb is made from an optimised build: a sanitizer build is none to ship (nor hardened the
# distribution's way), so the package is checked in the other builds only.
if(SIR_SANITIZE OR SIR_FUZZ)
  return()
endif()
# Skips (77) without dpkg-deb.
add_test(NAME packaging/deb
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/check-deb.sh
    ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(packaging/deb PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 RESOURCE_LOCK sir_build_install)
# In a clean Debian chroot: the .deb installed, played and removed; ./play on a fresh copy of
# the tree. Both skip (77) without root or the Debian mirror.
add_test(NAME packaging/chroot-deb
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/check-chroot.sh deb
    ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(packaging/chroot-deb PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77 RESOURCE_LOCK sir_build_install)
add_test(NAME packaging/chroot-play
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/check-chroot.sh play ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(packaging/chroot-play PROPERTIES TIMEOUT 1800 SKIP_RETURN_CODE 77)
