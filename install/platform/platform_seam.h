// For backends only: the test seam's hooks, shared by every backend.
#pragma once

#include "platform.h"

// Counts a call of that kind; true when the seam wants it to fail.
bool PlatInjectedFault(PlatOp op);

// A stream or listing was opened (+1) or closed (-1).
void PlatCountOpen(int delta);
