# Bytecode alone compiles the QML files without turning their bindings into C++, whose compile
# takes a test build longer than anything else of a view; the release build keeps the C++.
option(TOLVEX_QML_BYTECODE_ONLY "Compile QML to bytecode only, without C++ for its bindings" OFF)

# tolvex_add_qml_module(<target> URI <uri> [SHARED] [SOURCES ...] [QML_FILES ...] [RESOURCES ...]
#                       [LIBRARIES ...] [IMPORTS ...])
#
# One feature or core area: a static library with its QML module. The module's static plug-in is
# recorded so that the App library links it and imports it (see src/CMakeLists.txt), and tests
# that load QML can do the same with tolvex_link_qml_modules().
# SHARED: a shared library with a plug-in that the QML engine loads from the import path (the
# folder qml beside the programs' folder) when the module is first imported; for a module whose
# libraries would cost the start of the application too much. Nothing links its plug-in.
function(tolvex_add_qml_module target)
    cmake_parse_arguments(ARG "SHARED" "URI" "SOURCES;QML_FILES;RESOURCES;LIBRARIES;IMPORTS" ${ARGN})
    string(REPLACE "." "_" class_name "${ARG_URI}")
    set(class_name "${class_name}Plugin")
    string(REPLACE "." "/" uri_path "${ARG_URI}")

    # The view models of every module derive from the state module's ViewModel; qmllint finds that
    # base type only through a declared dependency.
    set(dependencies "")
    if(NOT ARG_URI STREQUAL "Tolvex.Core.State")
        set(dependencies DEPENDENCIES Tolvex.Core.State)
    endif()

    if(ARG_SHARED)
        qt_add_library(${target} SHARED)
    else()
        qt_add_library(${target} STATIC)
    endif()
    qt_add_qml_module(${target}
        URI ${ARG_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
        PLUGIN_TARGET ${target}_plugin
        CLASS_NAME ${class_name}
        SOURCES ${ARG_SOURCES}
        QML_FILES ${ARG_QML_FILES}
        RESOURCES ${ARG_RESOURCES}
        IMPORTS ${ARG_IMPORTS}
        ${dependencies}
    )
    if(TOLVEX_QML_BYTECODE_ONLY)
        set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBRARIES})
    if(TOLVEX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM tolvex_library_headers)
    endif()
    tolvex_warnings(${target})

    if(NOT ARG_SHARED)
        set_property(GLOBAL APPEND PROPERTY TOLVEX_QML_PLUGIN_TARGETS ${target}_plugin)
        set_property(GLOBAL APPEND PROPERTY TOLVEX_QML_PLUGIN_CLASSES ${class_name})
    endif()
endfunction()

# Writes a source file that imports every recorded QML plug-in and adds it, with the plug-in
# libraries, to <target>.
function(tolvex_link_qml_modules target)
    get_property(plugins GLOBAL PROPERTY TOLVEX_QML_PLUGIN_TARGETS)
    get_property(classes GLOBAL PROPERTY TOLVEX_QML_PLUGIN_CLASSES)
    set(lines "// Generated: imports the static QML plug-ins of the application's modules.\n#include <QtQml/qqmlextensionplugin.h>\n")
    foreach(class_name IN LISTS classes)
        string(APPEND lines "Q_IMPORT_QML_PLUGIN(${class_name})\n")
    endforeach()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_plugins.cpp")
    file(GENERATE OUTPUT "${file}" CONTENT "${lines}")
    target_sources(${target} PRIVATE "${file}")
    target_link_libraries(${target} PRIVATE ${plugins})
endfunction()
