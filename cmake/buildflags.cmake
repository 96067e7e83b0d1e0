# Optimised builds take the distribution's hardening flags as `dpkg-buildflags` gives them (stack
# protector, _FORTIFY_SOURCE, format checks, read-only relocations, immediate binding, PIE), so
# the game the .deb ships is built the way Debian builds its own packages. The build type still
# chooses the optimisation and the debug information. Debug, sanitizer and fuzz builds are left
# alone: FORTIFY needs optimisation, and the sanitizers bring their own checks.
# A packager's DEB_BUILD_MAINT_OPTIONS is honoured; without one every hardening feature is on.
option(SIR_DISTRO_FLAGS "Add dpkg-buildflags' hardening flags to optimised builds" ON)
find_program(SIR_DPKG_BUILDFLAGS dpkg-buildflags)

if(SIR_DISTRO_FLAGS AND SIR_DPKG_BUILDFLAGS AND NOT SIR_SANITIZE AND NOT SIR_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel|None)$")
  set(maint_options "hardening=+all")
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source tree: its path is mapped to "." in file names the binary keeps.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}" ${SIR_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status}); SIR_DISTRO_FLAGS=OFF builds without")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g[0-9]*|-O[0-9sgz]?)$")
    set(SIR_DISTRO_${kind} ${flags})
  endforeach()
  add_compile_options(${SIR_DISTRO_CPPFLAGS} ${SIR_DISTRO_CXXFLAGS})
  add_link_options(${SIR_DISTRO_LDFLAGS})
  message(STATUS "Distribution hardening flags: ${SIR_DISTRO_CPPFLAGS} ${SIR_DISTRO_CXXFLAGS} ${SIR_DISTRO_LDFLAGS}")
endif()
