// What an InstallRecord line can carry. Its folder stands between double
// quotes, its file entries end at an asterisk, and a line feed may end the
// line: a name holding one of these would split the record or cut it short,
// and every record after it would be lost with it.
#pragma once

#include <cstddef>

constexpr char kRecordQuote = '"';    // around the folder
constexpr char kRecordEndMark = '*';  // after the last file entry

// A byte any name in a record may hold: no control character (a line feed or
// a carriage return among them) and no quote.
inline bool RecordCarriesChar(unsigned char c) { return c >= ' ' && c != kRecordQuote; }

// A folder name the record can hold as it is.
inline bool RecordCarriesFolder(const char* folder) {
  for (; *folder != '\0'; ++folder) {
    if (!RecordCarriesChar((unsigned char)*folder)) return false;
  }
  return true;
}

// A file name of `length` bytes, a zero byte among them, that the record's
// entries can hold: the end mark too would end them early.
inline bool RecordCarriesFileName(const char* name, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = (unsigned char)name[i];
    if (!RecordCarriesChar(c) || c == kRecordEndMark) return false;
  }
  return true;
}
