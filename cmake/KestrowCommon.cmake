# One interface target carries the language level, warnings and Qt strictness for every target.
add_library(kestrow_common INTERFACE)
target_compile_features(kestrow_common INTERFACE cxx_std_20)
target_compile_options(kestrow_common INTERFACE -Wall -Wextra -Wpedantic)
if(KESTROW_WERROR)
    target_compile_options(kestrow_common INTERFACE -Werror)
endif()
target_compile_definitions(kestrow_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_STRICT_ITERATORS
    KESTROW_VERSION="${PROJECT_VERSION}")
target_include_directories(kestrow_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(KESTROW_SANITIZE)
    target_compile_options(kestrow_common INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(kestrow_common INTERFACE -fsanitize=address,undefined)
endif()
if(KESTROW_FUZZ)
    # Coverage for the fuzzer in every library; the harnesses link its driver.
    target_compile_options(kestrow_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Each source folder is one static library made of every source file in it.
function(kestrow_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC kestrow_common ${ARG_LINKS})
endfunction()

# One test executable per folder, made of every test file in it.
function(kestrow_test name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} kestrow_testsupport GTest::gtest GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
