# libFuzzer targets; only with the fuzz preset (clang, SIR_FUZZ=ON):
#   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_driver_script
#   build-fuzz/fuzz_driver_script -max_total_time=60 build-fuzz/corpus fuzz/corpus/driver_script
# The parser sources are built into the target itself, so only they carry the instrumentation.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SIR_FUZZ needs clang (libFuzzer); use the fuzz preset")
endif()

add_executable(fuzz_driver_script fuzz/driver_script.cpp
  src/app/DriverScript.cpp src/app/DriverAddress.cpp src/app/DriverValues.cpp)
target_include_directories(fuzz_driver_script PRIVATE src)
target_compile_options(fuzz_driver_script PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(fuzz_driver_script PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_driver_script PRIVATE sir_engine)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/corpus)
