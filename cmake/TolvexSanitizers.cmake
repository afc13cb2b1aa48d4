if(TOLVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # -Og runs the tests faster than -O0 and, unlike -O1, compiles as fast as -O0 (-O1 takes half
    # as long again on the template-heavy tests). Line tables are all a sanitizer report needs to
    # name file and line, and they compile and link in a fraction of full debug information.
    set(TOLVEX_SANITIZE_OPTIMIZATION -Og -g1 CACHE STRING "Optimisation and debug flags of the sanitizer build")
    add_compile_options(${TOLVEX_SANITIZE_OPTIMIZATION})
    # GCC reads the instrumented code of std::optional copies as possibly uninitialised: only noise.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
