# Helpers for the test executables. Each links the product's INTERFACE library, so it
# compiles exactly the product's sources (and its own copy of the JUCE modules).

find_package(GTest REQUIRED)
include(GoogleTest)

set(RYX_SANITIZE_thread  -fsanitize=thread)
set(RYX_SANITIZE_address -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# ryx_add_test_executable(<name> SOURCES ... [SANITIZE thread|address] [LINK ...] [PRODUCT ON|OFF])
function(ryx_add_test_executable name)
    cmake_parse_arguments(ARG "NO_PRODUCT" "SANITIZE" "SOURCES;LINK;DEFINITIONS" ${ARGN})

    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)

    if(NOT ARG_NO_PRODUCT)
        target_link_libraries(${name} PRIVATE ryx_product)
    endif()

    target_link_libraries(${name} PRIVATE
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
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

# Registers every test case of an executable with ctest; discovery runs at test time so
# that it happens under the same display as the tests.
function(ryx_discover_tests name)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        TEST_PREFIX "${name}."
        PROPERTIES TIMEOUT 600 ${ARGN})
endfunction()
