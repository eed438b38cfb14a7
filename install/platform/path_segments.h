// A PATH value as ';'-separated segments, changed one whole segment at a time
// and every other byte kept as it stands. For narrow and wide strings alike,
// so the Windows backend can work on the registry's own text.
#pragma once

#include <cstddef>

template <class S>
constexpr typename S::value_type kSegmentSeparator = ';';

// Where the segments of `list` begin and end, in order; calls
// `visit(begin, end)` for each until it gives true, and gives that begin, or
// S::npos.
template <class S, class Visit>
size_t FindSegment(const S& list, Visit visit) {
  size_t begin = 0;
  for (;;) {
    size_t end = list.find(kSegmentSeparator<S>, begin);
    if (end == S::npos) end = list.size();
    if (visit(begin, end)) return begin;
    if (end == list.size()) return S::npos;
    begin = end + 1;
  }
}

// Whether a segment of `list` names `segment`, as `same(a, b)` judges.
template <class S, class Same>
bool HasSegment(const S& list, const S& segment, Same same) {
  return FindSegment(list, [&](size_t b, size_t e) { return same(list.substr(b, e - b), segment); }) != S::npos;
}

// `list` with `segment` added at its end as a segment of its own, always
// after a separator of its own (even when the list ends in one), so that
// WithoutSegment gives back the list as it was.
template <class S>
S WithSegment(const S& list, const S& segment) {
  if (list.empty()) return segment;
  return list + kSegmentSeparator<S> + segment;
}

// `list` without its last segment equal to `segment` byte for byte, and
// without the one separator that joined it; false when there is none.
template <class S>
bool WithoutSegment(const S& list, const S& segment, S* out) {
  size_t found = S::npos;
  FindSegment(list, [&](size_t b, size_t e) {
    if (list.compare(b, e - b, segment) == 0) found = b;
    return false;
  });
  if (found == S::npos) return false;
  size_t end = found + segment.size();
  if (found > 0) {
    *out = list.substr(0, found - 1) + list.substr(end);  // with the separator before it
  } else if (end < list.size()) {
    *out = list.substr(end + 1);  // the first: with the separator after it
  } else {
    *out = S();
  }
  return true;
}
