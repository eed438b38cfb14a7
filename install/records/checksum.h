// Checksum32: the damage check of the InstallList and of the ExtractorPayload.
// A unit of its own, so that the build tools can use it without the engine.
#pragma once

#include <cstdint>

constexpr uint32_t kChecksumStart = 10;

inline uint32_t ChecksumStep(uint32_t h, unsigned char b) {
  h += b;
  return h + h * 512 + (h >> 20);
}

// Checksum32 of `length` bytes; given the checksum of the bytes before them as
// `sum`, that of the whole run, so a long run can be summed in pieces.
uint32_t Checksum32(const unsigned char* data, uint32_t length, uint32_t sum = kChecksumStart);
