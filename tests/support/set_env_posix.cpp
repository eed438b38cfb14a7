/*
 * Sets a variable, replacing any earlier value; null unsets it.
 */
#include <cstdlib>

#include "list_support.h"

namespace testing_support {

void SetEnv(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace testing_support
