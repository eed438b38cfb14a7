#include <windows.h>

#include "list_support.h"

namespace testing_support {

// The system's environment, which the platform layer reads; the C runtime's
// copy would drop a variable set to the empty text.
void SetEnv(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

}  // namespace testing_support
