# Which addresses the build accepts for the service, the update manifest and the map style.
# Run with cmake -DTOLVEX_SOURCE_DIR=<checkout> -P; ends with an error naming each wrong answer.
include("${TOLVEX_SOURCE_DIR}/cmake/TolvexServiceAddresses.cmake")

set(accepted
    "https://service.example/gps"
    "HTTPS://service.example:8443/gps"
    "http://127.0.0.1:18080/gps"
    "http://127.8.9.10/map/styles/liberty"
    "http://localhost:18080"
    "http://[::1]:18080/gps")
set(refused
    "http://service.example/gps"
    "HTTP://Service.Example:80/gps"
    "http://10.0.0.7:18080/gps"
    "http://127.0.0.1.service.example/gps"
    "http://localhost.service.example/gps"
    "http://127.0.0.1@service.example/gps"
    "http://[::2]/gps")

set(wrong "")
foreach(address IN LISTS accepted)
    tolvex_insecure_address_reason("${address}" reason)
    if(reason)
        string(APPEND wrong "\n  refused ${address}: ${reason}")
    endif()
endforeach()
foreach(address IN LISTS refused)
    tolvex_insecure_address_reason("${address}" reason)
    if(NOT reason)
        string(APPEND wrong "\n  accepted ${address}")
    endif()
endforeach()
if(wrong)
    message(FATAL_ERROR "wrong answers:${wrong}")
endif()
