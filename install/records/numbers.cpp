/*
 * Parses a pair of decimal numbers inside a bounded text, carrying a local cursor from the first
 * number to the second.
 */
#include "numbers.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool ReadNumber(const char** at, const char* end, uint64_t* value) {
  const char* p = *at;
  while (p < end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= end || *p < '0' || *p > '9') return false;
  uint64_t number = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    uint64_t digit = (uint64_t)(*p++ - '0');
    // Tested before multiplying, so the product cannot wrap; once at UINT64_MAX, the number stays
    // there through further digits.
    number = number > (UINT64_MAX - digit) / 10 ? UINT64_MAX : number * 10 + digit;
  }
  // For example, -1 gives 4294967295, while -4294967296 stays 4294967296, still too large.
  if (negative && number < kNumberTooLarge) number = (uint32_t)(0 - (uint32_t)number);
  *value = number;
  *at = p;
  return true;
}

}  // namespace

int ReadTwoNumbers(const char* from, const char* end, uint64_t* first, uint64_t* second) {
  if (!ReadNumber(&from, end, first)) return 0;
  if (!ReadNumber(&from, end, second)) return 1;
  return 2;
}

uint32_t Clamp32(uint64_t number) { return number > UINT32_MAX ? UINT32_MAX : (uint32_t)number; }
