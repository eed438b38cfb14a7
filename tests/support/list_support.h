// Test helpers that touch no disk of their own: InstallList and payload texts,
// the environment, and a Workspace set up as the start-up would leave it. They
// work over whichever platform backend the engine was built with.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Sets or (with null) unsets an environment variable.
void SetEnv(const char* name, const char* value);

// Points the per-user state folder (the list's lock and second copy) at
// `home`'s "tarn": XDG_STATE_HOME on POSIX, LOCALAPPDATA on Windows. `home`
// must exist. The in-memory backend keeps its own.
void SetStateHome(const std::string& home);

// An InstallList file as it is stored: scrambled text, then its checksum.
std::string StoredList(const std::string& text);

// An ExtractorPayload block around `program`; flag and checksum can be spoilt.
std::string PayloadBlock(const std::string& program, unsigned char flag = 0, uint32_t sumDelta = 0);

// What a save must store: the present records of the table, in order, then
// the text no record covers, unchanged.
std::string PresentListText();

// One InstallRecord line.
std::string RecordLine(const std::string& folder, const std::string& entries = "README.TXT 15960 11455 ",
                       const std::string& version = "VXR4 DEMO 1.0E", char letter = 'A');

// Resets the Workspace and the fault seam, points TEMP, TMP and ProgramFiles
// at `temp` (ProgramFiles at temp + "/pf") and the state home at `temp`, and
// runs the start-up. Gives its result.
bool StartWith(const std::string& temp);

}  // namespace testing_support
