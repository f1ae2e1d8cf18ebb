# Each Windows program's version resource and manifest, from one resource
# script and one manifest (program.rc, program.manifest.in): the version is
# the project's, the description the program's one line.
set(KORVAN_PRODUCT_NAME "Korvan Update")

# korvan_program_resources(TARGET PROGRAM NAME DESCRIPTION TEXT
#                          [SCRIPT FILE [DEPENDS FILE...]])
# An object library TARGET with the resources of the program NAME: program.rc,
# or the resource script FILE that includes it beside resources of its own
# (DEPENDS: the files that FILE includes).
function(korvan_program_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCRIPT;PROGRAM;DESCRIPTION" "DEPENDS")
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc)
    if(arg_SCRIPT)
        set(script ${arg_SCRIPT})
    endif()
    set(facts ${CMAKE_BINARY_DIR}/program-resources/${arg_PROGRAM})
    set(KORVAN_PROGRAM ${arg_PROGRAM})
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.manifest.in ${facts}/program.manifest @ONLY)
    # Windows shows the description as a name: it starts with a capital.
    string(SUBSTRING "${arg_DESCRIPTION}" 0 1 first)
    string(SUBSTRING "${arg_DESCRIPTION}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    set(KORVAN_FILE_DESCRIPTION "${first}${rest}")
    file(CONFIGURE OUTPUT ${facts}/program-facts.h CONTENT [[
#define KORVAN_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define KORVAN_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define KORVAN_VERSION_TEXT "@PROJECT_VERSION@"
#define KORVAN_PRODUCT_NAME "@KORVAN_PRODUCT_NAME@"
#define KORVAN_PROGRAM "@KORVAN_PROGRAM@"
#define KORVAN_PROGRAM_FILE "@KORVAN_PROGRAM@@CMAKE_EXECUTABLE_SUFFIX@"
#define KORVAN_FILE_DESCRIPTION "@KORVAN_FILE_DESCRIPTION@"
]] @ONLY)

    add_library(${target} OBJECT ${script})
    target_include_directories(${target} PRIVATE ${facts} ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    # windres takes none of the compilers' warning options.
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
    set(depends ${facts}/program.manifest ${facts}/program-facts.h ${arg_DEPENDS})
    if(arg_SCRIPT)
        list(APPEND depends ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.rc)
    endif()
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
