#include "checksum.h"

uint32_t Checksum32(const unsigned char* data, uint32_t length) {
  uint32_t h = 10;
  for (uint32_t i = 0; i < length; ++i) {
    h += data[i];
    h = h + h * 512 + (h >> 20);
  }
  return h;
}
