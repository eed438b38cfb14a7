// Reading decimal numbers out of texts that are not zero-terminated.
#pragma once

#include <cstdint>

// Any number that does not fit 32 bits reads as this or more: never a DOS
// date, a file length the extraction accepts, or a length a scan matches.
constexpr uint64_t kNumberTooLarge = (uint64_t)UINT32_MAX + 1;

// Reads two unsigned decimal numbers the way "%u %u" does (white space skipped
// before each, an optional sign, at least one digit) without looking at or past
// `end`. A minus sign wraps a number that fits 32 bits, as "%u" does; a number
// that does not fit reads as kNumberTooLarge or more, instead of wrapping to a
// small one. Gives the number of numbers read, 0 to 2.
int ReadTwoNumbers(const char* from, const char* end, uint64_t* first, uint64_t* second);

// A number for a 32-bit field: one too large to fit keeps UINT32_MAX.
uint32_t Clamp32(uint64_t number);
