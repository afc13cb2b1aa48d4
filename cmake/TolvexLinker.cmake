# Links with mold, or lld, when one is installed: the ld of binutils spends most of a test
# executable's link time on a few hundred megabytes of objects.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
find_program(TOLVEX_MOLD mold)
find_program(TOLVEX_LLD ld.lld)
if(TOLVEX_MOLD)
    add_link_options(-fuse-ld=mold)
elseif(TOLVEX_LLD)
    add_link_options(-fuse-ld=lld)
endif()
