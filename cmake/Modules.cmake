# One static library per source folder, and one test executable per library.

add_library(boostrun_options INTERFACE)
target_compile_features(boostrun_options INTERFACE cxx_std_20)
target_include_directories(boostrun_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(boostrun_options INTERFACE -Wall -Wextra -Wpedantic)
if(BOOSTRUN_WERROR)
    target_compile_options(boostrun_options INTERFACE -Werror)
endif()
if(BOOSTRUN_SANITIZE)
    target_compile_options(boostrun_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(boostrun_options INTERFACE -fsanitize=address,undefined)
endif()
if(BOOSTRUN_FUZZ)
    # Coverage for the fuzzer in every library; any undefined behaviour stops the run as a finding.
    target_compile_options(boostrun_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(boostrun_options INTERFACE -fsanitize=address,undefined)
endif()

# boostrun_module(<target> SOURCES ... [DEPS ...])
function(boostrun_module target)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${target} STATIC ${M_SOURCES})
    target_link_libraries(${target} PUBLIC boostrun_options ${M_DEPS})
endfunction()

# Tests that open a window (label gl) or start SDL's device subsystems (label sdl): the GL driver and
# the desktop bus keep memory until exit, and their
# allocations cannot be told apart from ours without full stack unwinding, which deadlocks inside
# the driver's JIT. So the asan preset checks them for memory errors but not for leaks; the headless
# tests cover our code's leaks.
set(BOOSTRUN_GL_TEST_ENV "ASAN_OPTIONS=detect_leaks=0")

# boostrun_tests(<target> SOURCES ... [DEPS ...] [LABELS ...])  (LABELS gl: needs a display; sdl: SDL devices)
function(boostrun_tests target)
    if(NOT BOOSTRUN_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE boostrun_options ${T_DEPS} GTest::gmock GTest::gtest_main)
    set(props "")
    if(T_LABELS)
        set(props PROPERTIES LABELS "${T_LABELS}")
        if("gl" IN_LIST T_LABELS OR "sdl" IN_LIST T_LABELS)
            list(APPEND props ENVIRONMENT "${BOOSTRUN_GL_TEST_ENV}")
        endif()
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${props})
endfunction()
