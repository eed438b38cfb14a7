// The ExtractorPayload block: flag byte, Checksum32 of the program, the program.
#pragma once

#include <cstdint>

#include "records/checksum.h"

constexpr uint32_t kPayloadChecksumOffset = 1;  // after the flag byte
constexpr uint32_t kPayloadProgramOffset = kPayloadChecksumOffset + kChecksumSize;

// The check and the write go through the block in chunks of this size, so a
// block that lies in a file is never all resident at once.
constexpr uint32_t kPayloadChunkSize = 1 << 20;

struct ExtractorPayloadBlock {
  const unsigned char* data;
  uint32_t size;        // the whole block, flag and checksum included
  bool inFile = false;  // read-only pages of a file (the program image, a
                        // mapping): each chunk's memory is given up once used
};

// The block the install writes its extractor from. The program's entry points
// it at the built-in block; test tools may choose another. Empty by default,
// which fails the payload check.
extern ExtractorPayloadBlock gExtractorPayload;
