# The Java side: the JNI implementation of the engine's Java bridge (sir_jni), the engine's own
# Java classes, and for test_platform a JVM with stand-in Android classes. The game never links
# any of it, so it builds and runs without a JDK; an Android build links sir_jni instead.

# A Turkish culture for the test that shows country codes keep ASCII case rules. Built into the
# build tree (LOCPATH), so the machine needs no locale generated.
set(SIR_TEST_LOCALES "${CMAKE_BINARY_DIR}/test-locales")
find_program(SIR_LOCALEDEF localedef)
if(SIR_LOCALEDEF)
  add_custom_command(OUTPUT "${SIR_TEST_LOCALES}/tr_TR.UTF-8/LC_CTYPE"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${SIR_TEST_LOCALES}"
    # localedef warns (and exits 1) about harmless details of the source; the test skips when
    # the locale did not come out.
    COMMAND sh -c "'${SIR_LOCALEDEF}' -c -i tr_TR -f UTF-8 '${SIR_TEST_LOCALES}/tr_TR.UTF-8' || true"
    COMMENT "Building the tr_TR.UTF-8 test locale" VERBATIM)
  add_custom_target(sir_test_locales DEPENDS "${SIR_TEST_LOCALES}/tr_TR.UTF-8/LC_CTYPE")
endif()

if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/default-java)
  set(JAVA_HOME /usr/lib/jvm/default-java)
endif()
find_package(JNI COMPONENTS JVM)
find_package(Java COMPONENTS Development)

if(JNI_FOUND AND Java_Development_FOUND)
  include(UseJava)
  set(CMAKE_JAVA_COMPILE_FLAGS --release 11 -Xlint:all -Werror)

  file(GLOB_RECURSE SIR_ENGINE_JAVA CONFIGURE_DEPENDS src/engine/device/jni/java/*.java)
  add_jar(sir_engine_java SOURCES ${SIR_ENGINE_JAVA} OUTPUT_DIR "${CMAKE_BINARY_DIR}/java")

  file(GLOB_RECURSE SIR_STANDIN_JAVA CONFIGURE_DEPENDS tests/java/*.java)
  add_jar(sir_java_standins SOURCES ${SIR_STANDIN_JAVA} OUTPUT_DIR "${CMAKE_BINARY_DIR}/java")

  file(GLOB SIR_JNI_SRC CONFIGURE_DEPENDS src/engine/device/jni/*.cpp)
  add_library(sir_jni STATIC ${SIR_JNI_SRC})
  # Headers only: an app's VM provides the JNI functions; the embedded VM is opened at run time.
  target_include_directories(sir_jni PUBLIC ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  target_link_libraries(sir_jni PUBLIC sir_engine PkgConfig::ICU ${CMAKE_DL_LIBS})
  add_dependencies(sir_jni sir_engine_java)
else()
  message(STATUS "No JDK found: the Java bridge and its tests are not built (install default-jdk-headless)")
endif()

# test_platform is made after this file runs; wire it up at the end of the top-level file.
function(sir_wire_platform_test)
  if(NOT TARGET test_platform)
    return()
  endif()
  if(TARGET sir_test_locales)
    add_dependencies(test_platform sir_test_locales)
    target_compile_definitions(test_platform PRIVATE SIR_TEST_LOCALES="${SIR_TEST_LOCALES}")
  endif()
  if(TARGET sir_jni)
    get_target_property(engine_jar sir_engine_java JAR_FILE)
    get_target_property(standin_jar sir_java_standins JAR_FILE)
    add_dependencies(test_platform sir_engine_java sir_java_standins)
    target_link_libraries(test_platform PRIVATE sir_jni)
    target_compile_definitions(test_platform PRIVATE SIR_HAVE_JNI=1
      SIR_TEST_CLASSPATH="${engine_jar}:${standin_jar}"
      SIR_LIBJVM="${JAVA_JVM_LIBRARY}")
  endif()
endfunction()
cmake_language(DEFER CALL sir_wire_platform_test)
