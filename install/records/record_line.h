// What an InstallRecord line can carry. Its folder stands between double
// quotes, its file entries end at an asterisk, and a line feed may end the
// line: a name holding one of these would split the record or cut it short,
// and every record after it would be lost with it.
#pragma once

#include <cstddef>
#include <cstring>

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

// Where the folder of a record line of `length` bytes stands: between its
// first two quotes, at `open` and `close` from the line's start. False when
// the line has no two.
inline bool FindRecordFolder(const char* line, size_t length, size_t* open, size_t* close) {
  const char* q1 = static_cast<const char*>(memchr(line, kRecordQuote, length));
  if (q1 == nullptr) return false;
  const char* q2 = static_cast<const char*>(memchr(q1 + 1, kRecordQuote, line + length - (q1 + 1)));
  if (q2 == nullptr) return false;
  *open = (size_t)(q1 - line);
  *close = (size_t)(q2 - line);
  return true;
}
