// JPEG decoding for the desktop backends: a TImage holds the JPEG bytes, and
// a backend that draws the picture decodes them here (libjpeg, version 6
// interface). The headless backend never needs the pixels.
#pragma once

#include <cstddef>
#include <vector>

namespace forms {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // rows top down, 3 bytes (R, G, B) a pixel
};

// False, and `picture` untouched, when the bytes are no decodable JPEG.
bool DecodeJpeg(const unsigned char* data, size_t size, RgbPicture* picture);

}  // namespace forms
