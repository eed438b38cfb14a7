#include <windows.h>

#include <cstdlib>

#include "list_support.h"

namespace testing_support {

// The system's environment is what the platform layer reads; the C runtime's
// copy, which the in-memory backend reads, follows as far as it can (it has
// no empty variables, and clearing it clears the system's, so it goes first).
void SetEnv(const char* name, const char* value) {
  _putenv_s(name, value ? value : "");
  SetEnvironmentVariableA(name, value);
}

}  // namespace testing_support
