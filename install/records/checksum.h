// Checksum32: the damage check of the InstallList and of the ExtractorPayload.
// A unit of its own, so that the build tools can use it without the engine.
#pragma once

#include <cstdint>

constexpr uint32_t kChecksumStart = 10;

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
