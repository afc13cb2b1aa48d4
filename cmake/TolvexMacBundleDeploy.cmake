# Fills and signs the macOS bundle after a build; run by tolvex_make_mac_bundle with -P.
# Inputs: BUNDLE, APP_LIBRARY, WEB_MAP_MODULE (the module's folder in the build), FFMPEG, FFPROBE,
# LIBMPV, MACDEPLOYQT, QML_DIR, IDENTITY, APP_ENTITLEMENTS, TRANSCODER_ENTITLEMENTS.
set(contents "${BUNDLE}/Contents")
set(frameworks "${contents}/Frameworks")
file(MAKE_DIRECTORY "${frameworks}")

# libmpv is loaded at run time, so no link step names it: it is copied under the name App asks for.
file(REAL_PATH "${LIBMPV}" libmpv)
file(COPY_FILE "${libmpv}" "${frameworks}/libmpv.2.dylib" ONLY_IF_DIFFERENT)
foreach(program IN ITEMS "${FFMPEG}" "${FFPROBE}")
    get_filename_component(name "${program}" NAME)
    file(REAL_PATH "${program}" real)
    file(COPY_FILE "${real}" "${contents}/MacOS/${name}" ONLY_IF_DIFFERENT)
endforeach()

# The web map module, loaded from the bundle's QML folder when the first map is shown.
set(web_map "${contents}/Resources/qml/Tolvex/Core/WebMap")
file(MAKE_DIRECTORY "${web_map}")
file(GLOB web_map_files LIST_DIRECTORIES false "${WEB_MAP_MODULE}/qmldir" "${WEB_MAP_MODULE}/*.qmltypes"
    "${WEB_MAP_MODULE}/*.dylib")
file(COPY ${web_map_files} DESTINATION "${web_map}")
file(GLOB web_map_plugins LIST_DIRECTORIES false "${web_map}/*.dylib")
set(web_map_executables "")
foreach(plugin IN LISTS web_map_plugins)
    list(APPEND web_map_executables "-executable=${plugin}")
endforeach()

# Qt, its QML modules and plug-ins, and every library the loaded-at-run-time parts need.
get_filename_component(app_library_name "${APP_LIBRARY}" NAME)
execute_process(
    COMMAND "${MACDEPLOYQT}" "${BUNDLE}" -no-codesign "-qmldir=${QML_DIR}"
        "-executable=${frameworks}/${app_library_name}"
        "-executable=${frameworks}/libmpv.2.dylib"
        ${web_map_executables}
        "-executable=${contents}/MacOS/ffmpeg"
        "-executable=${contents}/MacOS/ffprobe"
    COMMAND_ERROR_IS_FATAL ANY
)

function(sign path entitlements)
    set(arguments --force --sign "${IDENTITY}" --timestamp=none)
    if(entitlements)
        list(APPEND arguments --entitlements "${entitlements}")
    endif()
    execute_process(COMMAND codesign ${arguments} "${path}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Inside out: a bundle's signature seals what it holds.
file(GLOB_RECURSE libraries LIST_DIRECTORIES false "${frameworks}/*.dylib" "${contents}/PlugIns/*.dylib"
    "${contents}/Resources/qml/Tolvex/*.dylib")
foreach(library IN LISTS libraries)
    sign("${library}" "")
endforeach()
# Qt WebEngine's helper runs as a child of the sandboxed application: like the transcoder's programs
# it is signed to inherit the sandbox, before the framework that holds it seals it.
file(GLOB web_engine_helpers LIST_DIRECTORIES true
    "${frameworks}/QtWebEngineCore.framework/Versions/*/Helpers/QtWebEngineProcess.app")
foreach(helper IN LISTS web_engine_helpers)
    sign("${helper}" "${TRANSCODER_ENTITLEMENTS}")
endforeach()
file(GLOB frameworks_list LIST_DIRECTORIES true "${frameworks}/*.framework")
foreach(framework IN LISTS frameworks_list)
    sign("${framework}" "")
endforeach()
sign("${contents}/MacOS/ffmpeg" "${TRANSCODER_ENTITLEMENTS}")
sign("${contents}/MacOS/ffprobe" "${TRANSCODER_ENTITLEMENTS}")
sign("${BUNDLE}" "${APP_ENTITLEMENTS}")
