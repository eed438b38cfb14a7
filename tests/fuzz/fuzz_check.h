// What the harnesses share: a check that stops the run loudly, so that the
// fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "fuzz check failed: %s\n", what);
  abort();
}
