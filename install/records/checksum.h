// Checksum32: the damage check of the InstallList and of the ExtractorPayload.
// A unit of its own, so that the build tools can use it without the engine.
#pragma once

#include <cstdint>

uint32_t Checksum32(const unsigned char* data, uint32_t length);
