// shell.h's commands by name, for a system that links no commands into a
// folder of the user's (Windows, memory): there is no such folder.
#include "shell.h"

const char* PlatCommandsFolder(bool, bool* madeNow) {
  *madeNow = false;
  return nullptr;
}

PlatLinkState PlatLookAtLink(const char*, std::string* target) {
  target->clear();
  return kLinkNothing;
}

int PlatSetLink(const char*, const char*) { return -1; }
