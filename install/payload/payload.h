// The built-in ExtractorPayload block, linked in as initialised data by the
// vxr4_payload library.
#pragma once

#include <cstdint>

extern "C" const unsigned char kBuiltInPayload[];
extern "C" const uint32_t kBuiltInPayloadSize;
