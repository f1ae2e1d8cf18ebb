# korvan_host_header_library(TARGET HEADER): an interface target for a
# header-only library found on the build machine by one of its HEADER paths
# ("CLI/CLI.hpp"). The Windows cross build uses the build machine's copy too,
# which its find root hides; only the header's own top folder is put on the
# include path, through a link in the build tree: adding /usr/include to a
# cross build would put the build machine's C headers before mingw-w64's.
function(korvan_host_header_library target header)
    string(MAKE_C_IDENTIFIER "KORVAN_${target}_DIR" found)
    find_path(${found} ${header} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    string(REGEX REPLACE "/.*" "" top ${header})
    set(only ${CMAKE_BINARY_DIR}/host-headers/${target})
    file(MAKE_DIRECTORY ${only})
    file(CREATE_LINK ${${found}}/${top} ${only}/${top} SYMBOLIC)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${only})
endfunction()
