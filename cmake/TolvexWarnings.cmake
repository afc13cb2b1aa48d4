option(TOLVEX_WERROR "Treat compiler warnings as errors" OFF)

# Warnings for the project's own targets.
function(tolvex_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TOLVEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
