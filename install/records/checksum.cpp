#include "checksum.h"

uint32_t Checksum32(const unsigned char* data, uint32_t length, uint32_t sum) {
  for (uint32_t i = 0; i < length; ++i) sum = ChecksumStep(sum, data[i]);
  return sum;
}
