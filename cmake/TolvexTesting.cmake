# Test helpers. Every test executable is one CTest test.
set(TOLVEX_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/lsan.supp")
set(TOLVEX_XVFB_COMMAND xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp")

# Mesa's software OpenGL driver is loaded and unloaded at run time, so LeakSanitizer cannot name
# the module of its own leaks and no suppression can match them. Preloading it keeps it mapped.
# GCC's sanitizer runtime is a shared library that has to come first in the list; Clang links its
# runtime into each program.
set(TOLVEX_SANITIZER_PRELOAD "")
if(TOLVEX_SANITIZE)
    find_file(TOLVEX_MESA_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
    if(TOLVEX_MESA_DRIVER)
        set(TOLVEX_SANITIZER_PRELOAD "${TOLVEX_MESA_DRIVER}")
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
            set(TOLVEX_SANITIZER_PRELOAD "${asan_runtime} ${TOLVEX_MESA_DRIVER}")
        endif()
        list(APPEND TOLVEX_XVFB_COMMAND env "LD_PRELOAD=${TOLVEX_SANITIZER_PRELOAD}")
    endif()
endif()

# Registers the executable <target> as a CTest test (named <target> unless NAME says otherwise),
# under its own X server (XVFB) or the offscreen platform, optionally inside a private D-Bus
# session (DBUS) and through a RUNNER script that gets the test's command line.
function(tolvex_register_test target)
    cmake_parse_arguments(ARG "XVFB;DBUS" "NAME;TIMEOUT;RUNNER" "ENVIRONMENT" ${ARGN})
    if(NOT ARG_NAME)
        set(ARG_NAME ${target})
    endif()
    set(command $<TARGET_FILE:${target}>)
    if(ARG_RUNNER)
        list(PREPEND command ${ARG_RUNNER})
    endif()
    set(platform offscreen)
    # Without a bus address libdbus forks to autolaunch a session bus; under AddressSanitizer that
    # child can hang on a lock another thread held at the fork, and the program with it. A test
    # that needs a bus gets a private one; every other test gets none.
    set(bus "DBUS_SESSION_BUS_ADDRESS=disabled:")
    if(ARG_DBUS)
        list(PREPEND command dbus-run-session --)
        set(bus "")
    endif()
    if(ARG_XVFB)
        list(PREPEND command ${TOLVEX_XVFB_COMMAND})
        set(platform xcb)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${command})
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT
            "QT_QPA_PLATFORM=${platform};QT_QUICK_CONTROLS_STYLE=Basic;${bus};ASAN_OPTIONS=detect_odr_violation=0;LSAN_OPTIONS=suppressions=${TOLVEX_LSAN_SUPPRESSIONS}:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;${ARG_ENVIRONMENT}"
    )
endfunction()

# tolvex_add_test(<name> SOURCES ... [LIBRARIES ...] [GUI] [QML] [XVFB] [DBUS]
#                 [RUNNER <script>] [TIMEOUT <seconds>] [ENVIRONMENT VAR=value ...])
#   A GoogleTest executable. GUI: its main creates a QApplication instead of a
#   QCoreApplication. QML: every QML module of the application is linked and importable.
function(tolvex_add_test name)
    cmake_parse_arguments(ARG "GUI;QML;XVFB;DBUS" "TIMEOUT;RUNNER" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI OR ARG_QML OR ARG_XVFB)
        target_link_libraries(${name} PRIVATE tolvex_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE tolvex_test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARG_LIBRARIES})
    if(TOLVEX_PRECOMPILED_HEADERS)
        target_precompile_headers(${name} REUSE_FROM tolvex_test_headers)
    endif()
    tolvex_warnings(${name})
    if(ARG_QML)
        tolvex_link_qml_modules(${name})
    endif()
    set(flags)
    if(ARG_XVFB)
        list(APPEND flags XVFB)
    endif()
    if(ARG_DBUS)
        list(APPEND flags DBUS)
    endif()
    tolvex_register_test(${name} ${flags} TIMEOUT ${ARG_TIMEOUT} RUNNER ${ARG_RUNNER} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# tolvex_add_drawing_test(<name>_test SOURCES ... [LIBRARIES ...] [QML] [SOFTWARE_ENVIRONMENT ...])
#   A test of what a window draws, built once and run on both scene graphs: <name>_test on
#   OpenGL under its own X server, <name>_software_test on Qt Quick's software renderer, which
#   draws the window where the only OpenGL is a software rasteriser. The test takes its scene
#   graph from testSceneApi() (tests/support/scene_api.h); SOFTWARE_ENVIRONMENT is added to the
#   software run's environment only.
function(tolvex_add_drawing_test name)
    cmake_parse_arguments(ARG "QML" "" "SOURCES;LIBRARIES;SOFTWARE_ENVIRONMENT" ${ARGN})
    set(qml)
    if(ARG_QML)
        set(qml QML)
    endif()
    tolvex_add_test(${name} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_LIBRARIES} ${qml} XVFB
        ENVIRONMENT TOLVEX_TEST_SCENE=opengl)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    string(REGEX REPLACE "_test$" "_software_test" software_name ${name})
    tolvex_register_test(${name} NAME ${software_name}
        ENVIRONMENT TOLVEX_TEST_SCENE=software ${ARG_SOFTWARE_ENVIRONMENT})
endfunction()

# tolvex_add_qml_test(<name> DIRECTORY <folder of tst_*.qml> [XVFB] [LIBRARIES ...])
#   Qt Quick Test files, with every QML module of the application importable.
function(tolvex_add_qml_test name)
    cmake_parse_arguments(ARG "XVFB" "DIRECTORY;TIMEOUT" "LIBRARIES" ${ARGN})
    add_executable(${name} "${PROJECT_SOURCE_DIR}/tests/support/quick_test_main.cpp")
    target_link_libraries(${name} PRIVATE Qt6::QuickTest Qt6::Quick ${ARG_LIBRARIES})
    target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${ARG_DIRECTORY}")
    tolvex_link_qml_modules(${name})
    set(flags)
    if(ARG_XVFB)
        list(APPEND flags XVFB)
    endif()
    tolvex_register_test(${name} ${flags} TIMEOUT ${ARG_TIMEOUT})
endfunction()
