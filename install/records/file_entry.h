// A FileEntry: "NAME DATE SIZE ", each field followed by one space, as a
// ComponentArchive's header lists it and an InstallRecord keeps it. The step
// from field to field, the limits of an archive and the names it may carry,
// for the installer and the archive tool alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "record_line.h"

constexpr char kFieldEnd = ' ';
constexpr char kHeaderEnd = '<';                 // ends an archive's header
constexpr uint32_t kMaxFileSize = 1000000;       // a SIZE above this is refused
constexpr uint32_t kMaxHeaderLength = 16383;     // header bytes before the '<'
constexpr uint32_t kShortestEntryText = 6;       // "A 0 0 "

// Where the field that starts at `p` ends: at its space, or at `end`.
inline uint32_t FieldEnd(const char* text, uint32_t p, uint32_t end) {
  while (p < end && text[p] != kFieldEnd) ++p;
  return p;
}

// Where the next FileEntry starts, given where this one's NAME ends: past the
// DATE and SIZE fields and their spaces.
inline uint32_t NextEntryStart(const char* text, uint32_t nameEnd, uint32_t end) {
  return FieldEnd(text, FieldEnd(text, nameEnd + 1, end) + 1, end) + 1;
}

// A NAME an archive may list, `length` bytes ended by a zero: a plain name the
// header can hold and the new record can carry.
inline bool IsEntryName(const char* name, size_t length) {
  if (length == 0 || !RecordCarriesFileName(name, length)) return false;
  if (memchr(name, kFieldEnd, length) != nullptr || memchr(name, kHeaderEnd, length) != nullptr) return false;
  return IsPlainFileName(name);
}
