# Shared build settings: warnings, sanitizers, the packaged data's location and the system libraries.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# The browser's GL functions come from emscripten itself (WebGL 2 through its OpenGL ES 3 headers).
if(EMSCRIPTEN)
  add_library(mervak_gl INTERFACE)
else()
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  add_library(mervak_gl INTERFACE)
  target_link_libraries(mervak_gl INTERFACE PkgConfig::EPOXY)
endif()
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)

set(MERVAK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

# Every target of ours gets the warnings and, in the sanitizer build, ASan + UBSan.
function(mervak_target_settings target)
  target_compile_options(${target} PRIVATE ${MERVAK_WARNINGS})
  if(MERVAK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library made of every .cpp in its folder (subfolders included), so adding a file needs no CMake edit.
function(mervak_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT srcs)
    # A folder whose first file has not landed yet still gives a library to link.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  mervak_target_settings(${name})
endfunction()

# A GoogleTest executable for every test folder; each TEST becomes its own CTest entry.
# LABELS: "unit" runs headless everywhere; "render" needs an OpenGL context (SDL's offscreen driver).
function(mervak_test_folder name dir)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/test_environment.cpp)
  target_compile_definitions(${name} PRIVATE MERVAK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  mervak_target_settings(${name})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  # The sanitizer and clang runs build and run the unit tests alone.
  if(ARG_LABEL STREQUAL "unit")
    if(NOT TARGET unit_tests)
      add_custom_target(unit_tests)
    endif()
    add_dependencies(unit_tests ${name})
  endif()
  # The drivers and the data folder come from tests/test_environment.cpp: this CMake splits a list of
  # ENVIRONMENT entries given here, so only the first would reach the tests.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()
