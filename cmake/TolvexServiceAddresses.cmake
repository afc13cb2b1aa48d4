# The addresses the application is built with carry the session token, the sign-in password
# that the built-in key deciphers, and what the application shows: a plain http one would send
# them in the clear. Only this machine's loopback addresses (the local test hub) may use it.

# Sets out to why address may not be built in, or to "" when it may.
function(tolvex_insecure_address_reason address out)
    set(reason "")
    string(REGEX MATCH "^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#@]*@)?(\\[[^]/?#]*\\]|[^]/?#:[]*)" match "${address}")
    string(TOLOWER "${CMAKE_MATCH_1}" scheme)
    string(TOLOWER "${CMAKE_MATCH_3}" host)
    if(scheme STREQUAL "http" AND NOT (host STREQUAL "localhost" OR host STREQUAL "[::1]"
                                       OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$"))
        set(reason "is a plain http address of ${host}, which is not a loopback address: the token \
and the password would cross the network in the clear. Use https (plain http serves only the local \
test hub on 127.0.0.1, localhost or [::1])")
    endif()
    set(${out} "${reason}" PARENT_SCOPE)
endfunction()

# Stops the configuration when the cache setting names an address that may not be built in.
function(tolvex_require_secure_address setting)
    tolvex_insecure_address_reason("${${setting}}" reason)
    if(reason)
        message(FATAL_ERROR "${setting} \"${${setting}}\" ${reason}.")
    endif()
endfunction()
