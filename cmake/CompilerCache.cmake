# ccache in front of the compiler where it is installed: a rebuild of the
# same sources, in this tree or another clone, costs a lookup. Paths are
# hashed relative to the source tree, so clones share their entries; cold,
# it costs little more than the compile itself.
find_program(KORVAN_CCACHE ccache)
if(KORVAN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${KORVAN_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
endif()
