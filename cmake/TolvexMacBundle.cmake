# The macOS application bundle (Apple only).
#
# tolvex_make_mac_bundle(<target> INFO_PLIST <file> APP_LIBRARY <library target>
#                        APP_ENTITLEMENTS <file or generator expression>
#                        TRANSCODER_ENTITLEMENTS <file> ICON <.icns file>
#                        SOURCES <Objective-C++ sources>...)
#   Makes <target> a bundle with the given property list. The App library, Qt, libmpv with the
#   libraries it needs go into Contents/Frameworks, the ffmpeg and ffprobe programs of the
#   burn-in beside the executable, the shared QML modules (loaded when first imported: the web
#   map) in Contents/Resources/qml with their libraries in Frameworks; after every build the
#   bundle is signed with TOLVEX_CODESIGN_IDENTITY: the two programs and Qt WebEngine's helper
#   application (the map's web process) with the transcoder entitlements (a sandboxed
#   application's children inherit its sandbox), everything else with the application's. The
#   icon goes into Contents/Resources under its own name, which the property list gives.
#
# The Mac build needs a Qt that still supports macOS 11 (6.5 LTS).
function(tolvex_make_mac_bundle target)
    cmake_parse_arguments(ARG "" "INFO_PLIST;APP_LIBRARY;APP_ENTITLEMENTS;TRANSCODER_ENTITLEMENTS;ICON" "SOURCES"
        ${ARGN})
    enable_language(OBJCXX)
    target_sources(${target} PRIVATE ${ARG_SOURCES} "${ARG_ICON}")
    set_source_files_properties("${ARG_ICON}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "\\.mm$")
            set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -fobjc-arc)
        endif()
    endforeach()
    target_link_libraries(${target} PRIVATE "-framework AppKit")
    set_target_properties(${target} PROPERTIES
        MACOSX_BUNDLE TRUE
        MACOSX_BUNDLE_INFO_PLIST "${ARG_INFO_PLIST}"
        INSTALL_RPATH "@executable_path/../Frameworks"
        BUILD_WITH_INSTALL_RPATH TRUE
    )
    # The host looks for App in Frameworks; App finds libmpv (loaded at run time) beside itself.
    set_target_properties(${ARG_APP_LIBRARY} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks"
        INSTALL_RPATH "@loader_path"
        BUILD_WITH_INSTALL_RPATH TRUE
    )

    # The web map module: its library beside App, its plug-in in the bundle's QML folder, which the
    # entry adds to the import path.
    set_target_properties(tolvex_web_map PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "$<TARGET_BUNDLE_CONTENT_DIR:${target}>/Frameworks"
        INSTALL_RPATH "@loader_path"
        BUILD_WITH_INSTALL_RPATH TRUE
    )
    set_target_properties(tolvex_web_map_plugin PROPERTIES
        INSTALL_RPATH "@loader_path/../../../../../Frameworks"
        BUILD_WITH_INSTALL_RPATH TRUE
    )
    add_dependencies(${target} tolvex_web_map_plugin)

    find_program(TOLVEX_FFMPEG ffmpeg REQUIRED)
    find_program(TOLVEX_FFPROBE ffprobe REQUIRED)
    find_library(TOLVEX_LIBMPV NAMES mpv.2 mpv REQUIRED)
    get_target_property(qmake Qt6::qmake IMPORTED_LOCATION)
    get_filename_component(qt_bin "${qmake}" DIRECTORY)
    find_program(TOLVEX_MACDEPLOYQT macdeployqt HINTS "${qt_bin}" REQUIRED)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            "-DBUNDLE=$<TARGET_BUNDLE_DIR:${target}>"
            "-DAPP_LIBRARY=$<TARGET_FILE:${ARG_APP_LIBRARY}>"
            "-DWEB_MAP_MODULE=$<TARGET_FILE_DIR:tolvex_web_map_plugin>"
            "-DFFMPEG=${TOLVEX_FFMPEG}"
            "-DFFPROBE=${TOLVEX_FFPROBE}"
            "-DLIBMPV=${TOLVEX_LIBMPV}"
            "-DMACDEPLOYQT=${TOLVEX_MACDEPLOYQT}"
            "-DQML_DIR=${PROJECT_SOURCE_DIR}/src"
            "-DIDENTITY=${TOLVEX_CODESIGN_IDENTITY}"
            "-DAPP_ENTITLEMENTS=${ARG_APP_ENTITLEMENTS}"
            "-DTRANSCODER_ENTITLEMENTS=${ARG_TRANSCODER_ENTITLEMENTS}"
            -P "${PROJECT_SOURCE_DIR}/cmake/TolvexMacBundleDeploy.cmake"
        VERBATIM
    )
endfunction()
