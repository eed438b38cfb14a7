/*
 * Sums bytes in one pass, one byte added ahead of its mixing.
 */
#include "checksum.h"

uint32_t Checksum32(const unsigned char* data, uint32_t length, uint32_t sum) {
  if (length == 0) return sum;
  uint32_t g = sum + data[0];
  for (uint32_t i = 1; i < length; ++i) g = ChecksumMixAndAdd(g, data[i]);
  // The last byte is already added; 0 only mixes it.
  return ChecksumMixAndAdd(g, 0);
}
