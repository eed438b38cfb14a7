#include "console.h"

// Every program has the terminal it was started from.
void UseStartingConsole() {}
