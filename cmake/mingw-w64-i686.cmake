# 32-bit Windows with mingw-w64. It compiles and links; this machine cannot run
# its programs, so its tests are not built.
set(VXR4_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
