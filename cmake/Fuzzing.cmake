# NUPPEL_FUZZ: everything is built with coverage for libFuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets are
# added; only where the compiler knows -fsanitize=fuzzer (clang).
option(NUPPEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(NUPPEL_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  check_cxx_source_compiles(
    "#include <cstddef>
     #include <cstdint>
     extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }"
    NUPPEL_COMPILER_FUZZES)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NUPPEL_COMPILER_FUZZES)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  else()
    message(WARNING "NUPPEL_FUZZ: ${CMAKE_CXX_COMPILER_ID} cannot build libFuzzer targets; none are built")
    set(NUPPEL_FUZZ OFF)
  endif()
endif()
