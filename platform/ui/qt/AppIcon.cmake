# The app icon, drawn in code: the library the windows use and
# korvan-make-icon, which writes it as the icon theme's PNG or as the Windows
# program's .ico. Included by this folder's project and by the host tools'
# project (tools/), which needs korvan_res_files defined first.
find_package(Qt6 REQUIRED COMPONENTS Gui)

add_library(korvan_app_icon STATIC ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp)
target_include_directories(korvan_app_icon PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../../..)
target_link_libraries(korvan_app_icon PUBLIC Qt6::Gui)

add_executable(korvan-make-icon ${CMAKE_CURRENT_LIST_DIR}/tools/MakeIcon.cpp)
target_link_libraries(korvan-make-icon PRIVATE korvan_app_icon korvan_res_files)
