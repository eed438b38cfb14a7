// Checksum32: the damage check of the InstallList and of the ExtractorPayload.
// A unit of its own, so that the build tools can use it without the engine.
#pragma once

#include <cstdint>

constexpr uint32_t kChecksumStart = 10;
constexpr uint32_t kChecksumSize = 4;  // as stored after what it checks

// A stored Checksum32: its bytes least significant first.
inline void StoreChecksum32(unsigned char* at, uint32_t sum) {
  for (uint32_t i = 0; i < kChecksumSize; ++i) at[i] = (unsigned char)(sum >> (8 * i));
}

inline uint32_t LoadChecksum32(const unsigned char* at) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kChecksumSize; ++i) sum |= (uint32_t)at[i] << (8 * i);
  return sum;
}

// One byte of Checksum32, as defined.
inline uint32_t ChecksumStep(uint32_t h, unsigned char b) {
  h += b;
  return h + h * 512 + (h >> 20);
}

// Adds the next byte `b` to `g`, the sum so far with its last byte added,
// and mixes `g`. The shifts of `g` and the addition of `b` are independent,
// so a byte costs three dependent additions, not four; the empty asm keeps the
// compiler from reordering the additions back into one chain.
inline uint32_t ChecksumMixAndAdd(uint32_t g, unsigned char b) {
  uint32_t next = g + b;
  __asm__("" : "+r"(next));
  return (next + (g >> 20)) + (g << 9);
}

// Checksum32 of `length` bytes; given the checksum of the bytes before them as
// `sum`, that of the whole run, so a long run can be summed in pieces.
uint32_t Checksum32(const unsigned char* data, uint32_t length, uint32_t sum = kChecksumStart);
