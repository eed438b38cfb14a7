# forms_fltk: the desktop backend. FLTK and libjpeg are linked statically so
# the program runs where neither is installed; only the X11 libraries that
# fltk-config names stay shared.
find_package(X11 REQUIRED)

add_library(forms_fltk STATIC ${VXR4_FORMS_DESKTOP_BACKEND})
target_include_directories(forms_fltk PRIVATE ${X11_INCLUDE_DIR})
target_link_libraries(forms_fltk PUBLIC forms_core ${VXR4_FLTK_LIBRARIES})
vxr4_sanitize(forms_fltk)
