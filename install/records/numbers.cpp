#include "numbers.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool ReadNumber(const char** at, const char* end, uint32_t* value) {
  const char* p = *at;
  while (p < end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p >= end || *p < '0' || *p > '9') return false;
  uint64_t number = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    uint64_t digit = (uint64_t)(*p++ - '0');
    number = number > (UINT64_MAX - digit) / 10 ? UINT64_MAX : number * 10 + digit;
  }
  *value = (uint32_t)(negative ? 0 - number : number);
  *at = p;
  return true;
}

}  // namespace

int ReadTwoNumbers(const char* from, const char* end, uint32_t* first, uint32_t* second) {
  if (!ReadNumber(&from, end, first)) return 0;
  if (!ReadNumber(&from, end, second)) return 1;
  return 2;
}
