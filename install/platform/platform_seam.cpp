// What every backend shares: the test seam's counters and the open count.
#include "platform_seam.h"

namespace {

long gCalls[kOpKinds];
long gFailAt[kOpKinds];
int gOpenStreams;

}  // namespace

bool PlatInjectedFault(PlatOp op) {
  ++gCalls[op];
  return gFailAt[op] != 0 && gCalls[op] == gFailAt[op];
}

void PlatCountOpen(int delta) { gOpenStreams += delta; }

void PlatFailNth(PlatOp op, long n) { gFailAt[op] = n > 0 ? gCalls[op] + n : 0; }

long PlatCalls(PlatOp op) { return gCalls[op]; }

void PlatResetFaults() {
  for (int op = 0; op < kOpKinds; ++op) {
    gCalls[op] = 0;
    gFailAt[op] = 0;
  }
}

int PlatOpenStreams() { return gOpenStreams; }
