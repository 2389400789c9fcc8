# Shared helpers for the project's targets: warnings, libraries, tests and benchmarks.

# The presets build each target as a unity build: its sources compile together in batches of 16
# (`CMAKE_UNITY_BUILD`), so the headers they share are parsed once a batch rather than once a
# file. Names at file scope (anonymous namespaces, statics) must therefore be unique within the
# target. `-DCMAKE_UNITY_BUILD=OFF` compiles each source on its own.

# lld links the test programs several times faster than the system's default linker.
if(NOT EMSCRIPTEN)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" SP_HAS_LLD)
    if(SP_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Warnings for our own code; third-party headers come in as SYSTEM includes.
function(sp_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    # GCC 12 reports false -Wrestrict, -Wstringop-overflow, -Wstringop-overread, -Warray-bounds and
    # -Wmaybe-uninitialized inside the standard library's string and vector code once it is
    # inlined at -O3 (a value-initialised settings record's empty string, a string literal
    # copied into a vector); other compilers keep them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
            -Wno-array-bounds -Wno-maybe-uninitialized -Wno-stringop-overread)
    endif()
    # In a unity build a source is included into its batch rather than compiled as the main
    # file, so GCC takes a coroutine frame holding a lambda of that same file for a type of
    # another file (-Wsubobject-linkage); compiled alone the same code gives no warning.
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
    if(SP_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# sp_add_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The include root is the repository root, so headers read as "engine/core/log.h".
function(sp_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    sp_set_warnings(${name})
endfunction()

# GoogleTest's header costs every test source most of a second to parse: the test programs share
# one precompiled copy of it. A compiler cache caches sources that use it only with these
# sloppiness settings, which the launcher sets for these compilations alone.
function(sp_use_test_pch target)
    if(NOT TARGET sp_test_pch)
        add_library(sp_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/test_pch.cpp)
        target_link_libraries(sp_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
        sp_set_warnings(sp_test_pch)
        target_precompile_headers(sp_test_pch PRIVATE <gtest/gtest.h>)
        # SDL's flags define it for the tests that use SDL; a precompiled header is only used
        # where the macros it saw are the same, so every test program defines it (it changes
        # nothing in today's C library).
        target_compile_definitions(sp_test_pch PRIVATE _REENTRANT)
        set_target_properties(sp_test_pch PROPERTIES
            CXX_COMPILER_LAUNCHER "env;CCACHE_SLOPPINESS=pch_defines,time_macros")
    endif()
    target_precompile_headers(${target} REUSE_FROM sp_test_pch)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    set_target_properties(${target} PROPERTIES
        CXX_COMPILER_LAUNCHER "env;CCACHE_SLOPPINESS=pch_defines,time_macros")
endfunction()

# sp_add_test(name SOURCES ... LIBS ...): one GoogleTest executable, its cases registered with ctest.
# Its main (tests/support/test_main.cpp) sets the environment every test runs in: SDL's dummy
# drivers, SP_TEST_SOURCE_DIR and SP_TEST_BINARY_DIR. TIMEOUT (seconds, default 120) bounds each
# case. COST (default 0) orders a parallel ctest run before it has timed one: the cases of a
# costlier executable start first, so the slowest do not start last on a fresh build.
function(sp_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_COST)
        set(ARG_COST 0)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sp_test_main GTest::gtest GTest::gmock
        Threads::Threads)
    sp_set_warnings(${name})
    sp_use_test_pch(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST})
endfunction()

# sp_add_bench(name SOURCES ... LIBS ...): one Google Benchmark executable.
function(sp_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    sp_set_warnings(${name})
endfunction()

# Adds each listed subfolder; a listed folder without a CMakeLists.txt is an error, never skipped.
function(sp_add_subdirectories)
    foreach(dir ${ARGN})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed as a part of the "
                "build but has no CMakeLists.txt: add one, or take the folder off the list")
        endif()
        add_subdirectory(${dir})
    endforeach()
endfunction()
