if(TOLVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # AddressSanitizer's own advice: -O1 keeps its reports exact and runs the tests far faster than
    # -O0. Line tables are all a sanitizer report needs to name file and line, and compile and link
    # in a fraction of the time of full debug information.
    set(TOLVEX_SANITIZE_OPTIMIZATION -O1 -g1 CACHE STRING "Optimisation and debug flags of the sanitizer build")
    add_compile_options(${TOLVEX_SANITIZE_OPTIMIZATION})
    # GCC reads the instrumented code of std::optional copies as possibly uninitialised: only noise.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
