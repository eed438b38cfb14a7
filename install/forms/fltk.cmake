# forms_fltk: the desktop backend. FLTK and libjpeg are linked statically so
# the program runs where neither is installed; only the X11 libraries that
# fltk-config names stay shared.
find_program(VXR4_FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${VXR4_FLTK_CONFIG} --ldstaticflags
                OUTPUT_VARIABLE fltk_static_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(fltk_static_flags UNIX_COMMAND "${fltk_static_flags}")
find_package(X11 REQUIRED)

add_library(forms_fltk STATIC forms_fltk.cpp)
target_include_directories(forms_fltk PRIVATE ${X11_INCLUDE_DIR})
target_link_libraries(forms_fltk PUBLIC forms_core forms_jpeg ${fltk_static_flags})
vxr4_sanitize(forms_fltk)
