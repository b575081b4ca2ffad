# Helpers for the test executables. Each links the product's INTERFACE library, so it
# compiles exactly the product's sources (and its own copy of the JUCE modules).

if(CMAKE_CROSSCOMPILING)
    # Debian's GoogleTest libraries are Linux ones; its sources build for the target.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# A Windows cross build beside a Linux one (tools/test.sh): its tests, run under wine, join
# the Linux tree's, so that one ctest run and one summary cover both platforms.
set(RYX_WINDOWS_BUILD_DIR "" CACHE PATH "Windows cross build whose tests this Linux tree runs too")

# The Windows tests run under wine, in the Windows build's one prefix that the test run
# prepares (tools/with-wine.sh). Wine maps the Linux root to drive Z:.
set(RYX_WINE_DRIVE "Z:")
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(ryx_wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
elseif(RYX_WINDOWS_BUILD_DIR)
    set(ryx_wine_prefix ${RYX_WINDOWS_BUILD_DIR}/wine-prefix)
endif()
if(ryx_wine_prefix)
    find_program(RYX_WINE wine REQUIRED)
    set(RYX_WINE_RUN /usr/bin/env WINEDEBUG=-all WINEPREFIX=${ryx_wine_prefix} ${RYX_WINE})
endif()

# Windows tests carry a prefix of their own beside the Linux tests of the same names, and
# are handed paths on wine's drive.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${RYX_WINE_RUN})
    set(RYX_TEST_PREFIX "win64.")
    set(RYX_TARGET_DRIVE ${RYX_WINE_DRIVE})
else()
    set(RYX_TEST_PREFIX "")
    set(RYX_TARGET_DRIVE "")
endif()

set(RYX_SANITIZE_thread  -fsanitize=thread)
set(RYX_SANITIZE_address -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# ryx_add_test_executable(<name> SOURCES ... [SANITIZE thread|address] [LINK ...] [PRODUCT ON|OFF])
function(ryx_add_test_executable name)
    cmake_parse_arguments(ARG "NO_PRODUCT" "SANITIZE" "SOURCES;LINK;DEFINITIONS" ${ARGN})

    # mingw has no sanitizers.
    if(ARG_SANITIZE AND WIN32)
        return()
    endif()

    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)

    if(NOT ARG_NO_PRODUCT)
        target_link_libraries(${name} PRIVATE ryx_product)
    endif()

    target_link_libraries(${name} PRIVATE
        juce::juce_recommended_config_flags
        ryx_image_libs
        GTest::gtest
        GTest::gmock
        ${ARG_LINK})
    target_compile_definitions(${name} PRIVATE
        JUCE_STANDALONE_APPLICATION=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        ${ARG_DEFINITIONS})

    if(ARG_SANITIZE)
        target_compile_options(${name} PRIVATE ${RYX_SANITIZE_${ARG_SANITIZE}} -g)
        target_link_options(${name} PRIVATE ${RYX_SANITIZE_${ARG_SANITIZE}})
    endif()
endfunction()

# Registers the test cases of an executable with ctest (those matching FILTER, a gtest filter,
# when given; the other arguments are test properties); discovery runs at test time so that it
# happens under the same display as the tests.
function(ryx_discover_tests name)
    if(NOT TARGET ${name})
        return()
    endif()

    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    set(filter)

    if(ARG_FILTER)
        set(filter TEST_FILTER "${ARG_FILTER}")
    endif()

    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        TEST_PREFIX "${RYX_TEST_PREFIX}${name}."
        ${filter}
        PROPERTIES TIMEOUT 600 ${ARG_UNPARSED_ARGUMENTS})
endfunction()
