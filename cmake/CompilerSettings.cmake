# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
# Our own code only: third-party headers come in as system headers.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wshadow;-Wconversion;-Wold-style-cast;-Wnon-virtual-dtor>")
if(KORVAN_WERROR)
    add_compile_options(-Werror)
endif()

if(KORVAN_SANITIZE)
    add_compile_options(-fsanitize=${KORVAN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${KORVAN_SANITIZE})
endif()
# GCC's "undefined" leaves out a double too large for its integer.
if(KORVAN_SANITIZE MATCHES "undefined")
    add_compile_options(-fsanitize=float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
endif()
# A unity build includes each source into a generated one, where GCC takes a
# test's fixture in an anonymous namespace for a header's and warns: the
# warning is about headers shared between files, which these are not.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>")
endif()

# Hardening of the optimised Linux builds, the ones users get: fortified libc
# calls (FORTIFY reads what the optimiser knows about buffer sizes, so a
# build without optimisation has none) and a relocation table that is
# read-only once the program has started. ELF linkers only: not for mingw or
# emscripten.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_compile_definitions("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>")
    add_link_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:LINKER:-z,relro,-z,now>")
endif()
