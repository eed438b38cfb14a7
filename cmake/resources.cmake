# The programs' icon, drawn from resources/icon.mvg (a tile in the banner's
# blues with a gold V) by ImageMagick at build time: an .ico with 256, 48, 32
# and 16 pixel images for the Windows programs, and 48 x 48 RGBA pixels for
# the desktop window's own icon (vxr4_icon_pixels: kIconRgba).
find_program(VXR4_CONVERT convert REQUIRED)
set(VXR4_RESOURCES ${CMAKE_BINARY_DIR}/resources)
set(VXR4_ICON_SIZE 48)
set(icon_source ${CMAKE_SOURCE_DIR}/resources/icon.mvg)
add_custom_command(
  OUTPUT ${VXR4_RESOURCES}/icon.ico ${VXR4_RESOURCES}/icon.rgba
  COMMAND ${VXR4_CONVERT} -background none mvg:${icon_source} -depth 8 png32:icon256.png
  COMMAND ${VXR4_CONVERT} icon256.png -define icon:auto-resize=256,48,32,16 icon.ico
  COMMAND ${VXR4_CONVERT} icon256.png -resize ${VXR4_ICON_SIZE}x${VXR4_ICON_SIZE} -depth 8 rgba:icon.rgba
  DEPENDS ${icon_source}
  BYPRODUCTS ${VXR4_RESOURCES}/icon256.png
  WORKING_DIRECTORY ${VXR4_RESOURCES}
  COMMENT "Drawing the icon"
  VERBATIM)
file(MAKE_DIRECTORY ${VXR4_RESOURCES})
add_custom_target(vxr4_icon DEPENDS ${VXR4_RESOURCES}/icon.ico ${VXR4_RESOURCES}/icon.rgba)

if(NOT WIN32)
  add_library(vxr4_icon_pixels STATIC)
  vxr4_embed(vxr4_icon_pixels kIconRgba ${VXR4_RESOURCES}/icon.rgba)
  target_compile_definitions(vxr4_icon_pixels INTERFACE VXR4_ICON_SIZE=${VXR4_ICON_SIZE})
  add_dependencies(vxr4_icon_pixels vxr4_icon)
  return()
endif()

enable_language(RC)

# The product version the version resource shows.
include(${CMAKE_CURRENT_LIST_DIR}/product_version.cmake)
configure_file(${CMAKE_SOURCE_DIR}/resources/version.rc.h.in ${VXR4_RESOURCES}/version.rc.h @ONLY)

# vxr4_resources(<target> <script.rc> <name.manifest>): the program's resource
# script, which finds the icon, the version and its manifest (filled in from
# the version) by name.
function(vxr4_resources target script manifest)
  get_filename_component(name ${manifest} NAME)
  configure_file(${manifest} ${VXR4_RESOURCES}/${name} @ONLY)
  target_sources(${target} PRIVATE ${script})
  target_include_directories(${target} PRIVATE ${VXR4_RESOURCES})
  set_source_files_properties(${script} PROPERTIES
    OBJECT_DEPENDS "${VXR4_RESOURCES}/icon.ico;${VXR4_RESOURCES}/${name};${VXR4_RESOURCES}/version.rc.h")
  add_dependencies(${target} vxr4_icon)
endfunction()
