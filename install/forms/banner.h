// The banner picture shown at the top of the window: a 733 x 189 colour JPEG
// linked in as data (target vxr4_banner).
#pragma once

#include <cstdint>

extern "C" const unsigned char kBannerJpeg[];
extern "C" const uint32_t kBannerJpegSize;
