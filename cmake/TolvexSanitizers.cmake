if(TOLVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Line tables are all a sanitizer report needs to name file and line, and they compile and link
    # in a fraction of full debug information. Clang compiles the template-heavy tests in two
    # thirds of GCC's time at -O0, where its -O1 takes half as long again; GCC's -Og runs the tests
    # faster than its -O0 at the same compile time.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(sanitize_optimization -O0 -gline-tables-only)
    else()
        set(sanitize_optimization -Og -g1)
    endif()
    set(TOLVEX_SANITIZE_OPTIMIZATION ${sanitize_optimization} CACHE STRING "Optimisation and debug flags of the sanitizer build")
    add_compile_options(${TOLVEX_SANITIZE_OPTIMIZATION})
    # Clang 14 cannot assemble its check of the function type behind an indirect call in inline
    # functions ("a difference across sections"); GCC's undefined-behaviour sanitizer has no such check.
    add_compile_options($<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
    # GCC reads the instrumented code of std::optional copies as possibly uninitialised: only noise.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
