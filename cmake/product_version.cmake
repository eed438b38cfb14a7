# The product version, read from the one line of the program that states it,
# for the programs and resources that show it too: VXR4_PRODUCT_VERSION, and
# its parts VXR4_VERSION_MAJOR, VXR4_VERSION_MINOR and VXR4_VERSION_WORD.
include_guard(GLOBAL)
set(version_source ${PROJECT_SOURCE_DIR}/install/records/workspace.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${version_source})
file(STRINGS ${version_source} version_line REGEX "kProductVersion\\[\\] = \"[^\"]+\"")
if(NOT version_line MATCHES "\"(([^\"]* )?([0-9]+)\\.([0-9]+)[^\" ]*)\"")
  message(FATAL_ERROR "No product version in ${version_source}")
endif()
set(VXR4_PRODUCT_VERSION ${CMAKE_MATCH_1})
set(VXR4_VERSION_MAJOR ${CMAKE_MATCH_3})
set(VXR4_VERSION_MINOR ${CMAKE_MATCH_4})
string(REGEX MATCH "[^ ]+$" VXR4_VERSION_WORD ${VXR4_PRODUCT_VERSION})
