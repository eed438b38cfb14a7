// The ExtractorPayload block: flag byte, Checksum32 of the program, the program.
#pragma once

#include <cstdint>

constexpr uint32_t kPayloadProgramOffset = 5;

struct ExtractorPayloadBlock {
  const unsigned char* data;
  uint32_t size;  // the whole block, flag and checksum included
};

// The block the install writes its extractor from. The program's entry points
// it at the built-in block; test tools may choose another. Empty by default,
// which fails the payload check.
extern ExtractorPayloadBlock gExtractorPayload;
