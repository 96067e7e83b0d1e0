# libFuzzer targets, one per kind of file a player or designer can hand the game (fuzz/*.cpp).
# The libraries are instrumented for coverage and built with ASan + UBSan, so a fuzzer stops at
# the first memory fault, undefined behaviour or leak. Run one with fuzz/run.sh.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SIR_FUZZ needs clang (use the fuzz preset)")
endif()

set(SIR_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
foreach(lib sir_engine sir_render_objects sir_game sir_services sir_platform sir_peers sir_app)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${SIR_FUZZ_SANITIZERS})
  target_link_options(${lib} PUBLIC -fsanitize=address,undefined)
endforeach()

file(GLOB SIR_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
add_custom_target(fuzzers)
foreach(src ${SIR_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${SIR_FUZZ_SANITIZERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE sir_app_linked sir_source_data)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  add_dependencies(fuzzers ${name})
endforeach()
