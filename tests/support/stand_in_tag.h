// The tag that opens the stand-in extractor's instruction line. Put together
// at run time, so that the program's image does not hold it once already.
#pragma once

#include <string>

inline std::string StandInTag() { return std::string("\n#VXR4-STAND-IN") + " run:"; }
