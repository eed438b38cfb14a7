// Reading decimal numbers out of texts that are not zero-terminated.
#pragma once

#include <cstdint>

// Reads two unsigned decimal numbers the way "%u %u" does (white space skipped
// before each, an optional sign, at least one digit) without looking at or past
// `end`. Gives the number of numbers read, 0 to 2.
int ReadTwoNumbers(const char* from, const char* end, uint32_t* first, uint32_t* second);
