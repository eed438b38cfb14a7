// Desktop backend of the forms layer on FLTK (X11). A program linked with it
// can ask first whether a display can be opened at all, since FLTK ends the
// process when it cannot open one.
#pragma once

namespace forms {
namespace fltk {

bool DisplayAvailable();

}  // namespace fltk
}  // namespace forms
