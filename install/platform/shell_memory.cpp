// In-memory backend of shell.h: a system that offers nothing outside an
// installation's folder. No commands folder, no running program's file, no
// list of applications, no PATH: what the engine adds is then nothing, and
// it says so.
#include "platform.h"
#include "shell.h"

const char kProgramExtension[] = "";

const char* PlatCommandsFolder(bool, bool* madeNow) {
  *madeNow = false;
  return nullptr;
}
PlatLinkState PlatLookAtLink(const char*, std::string* target) {
  target->clear();
  return kLinkNothing;
}
int PlatSetLink(const char*, const char*) { return -1; }
int PlatCopyOwnProgram(const char*) { return -1; }
const char* PlatOwnProgram() { return ""; }
// A running program's file can be deleted here.
bool PlatRerunFromTemporaryCopy(const char*, int*) { return false; }
int PlatDeleteProgram(const char* path) { return PlatDelete(path); }
void PlatEndRerun(int) {}

int PlatWriteAppEntry(PlatHive, const char*, const PlatAppValue*, int) { return kAppListNone; }
int PlatDeleteAppEntry(PlatHive, const char*) { return -1; }
bool PlatAppEntryExists(PlatHive, const char*) { return false; }
PlatPathResult PlatAddToUserPath(const char*) { return kPathNone; }
PlatPathResult PlatRemoveFromUserPath(const char*) { return kPathNone; }
bool PlatMachineWide(const char*) { return false; }
