/*
 * Builds the texts that tests feed to the engine or compare with its results, and prepares the
 * environment for a start-up. The builders share the two checksum helpers, while PresentListText
 * reads the global Workspace, which must already hold a list. StartWith resets that state and sets
 * the variables before it runs the start-up.
 */
#include "list_support.h"

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_table.h"
#include "records/startup.h"
#include "records/workspace.h"
#include "setup/after_install.h"

namespace testing_support {

namespace {

uint32_t ChecksumOf(const std::string& text) {
  return Checksum32(reinterpret_cast<const unsigned char*>(text.data()), (uint32_t)text.size());
}

std::string StoredChecksum(uint32_t sum) {
  unsigned char bytes[kChecksumSize];
  StoreChecksum32(bytes, sum);
  return std::string(reinterpret_cast<const char*>(bytes), kChecksumSize);
}

}  // namespace

// The checksum is taken over the plain text, not the scrambled bytes it follows.
std::string StoredList(const std::string& text) {
  std::string file = text;
  ListScrambler(reinterpret_cast<unsigned char*>(&file[0]), (uint32_t)file.size(), kListSeed);
  return file + StoredChecksum(ChecksumOf(text));
}

// The block is the flag byte, the checksum, then the program. Any sumDelta but 0 makes the stored
// checksum wrong.
std::string PayloadBlock(const std::string& program, unsigned char flag, uint32_t sumDelta) {
  return std::string(1, (char)flag) + StoredChecksum(ChecksumOf(program) + sumDelta) + program;
}

std::string PresentListText() {
  const Workspace& w = gWorkspace;
  std::string text, unread;
  uint32_t covered = 0;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    // A record with endOffset 0 is left out here, yet its line still counts as covered below, so
    // it does not come back as unread text.
    if (record.endOffset != 0) text.append(w.listText + record.startOffset, record.endOffset - record.startOffset);
    uint32_t length = RecordLineLength((int32_t)i);
    if (length == 0) continue;
    if (record.startOffset > covered) unread.append(w.listText + covered, record.startOffset - covered);
    // With lines at 0 to 40 and 50 to 80 in a text of 100, unread gets 40 to 50 and then 80 to
    // 100. The maximum keeps an overlapping line from moving the mark back.
    covered = std::max(covered, record.startOffset + length);
  }
  if (w.listLength > covered) unread.append(w.listText + covered, w.listLength - covered);
  return text + unread;
}

// The entries must bring their own trailing space, since the closing '*' follows them directly.
std::string RecordLine(const std::string& folder, const std::string& entries, const std::string& version,
                       char letter) {
  return std::string(1, letter) + " " + version + " \"" + folder + "\" " + entries + "*\r\n";
}

void SetStateHome(const std::string& home) {
  SetEnv("XDG_STATE_HOME", home.c_str());
  SetEnv("LOCALAPPDATA", home.c_str());
  // The commands an install links stay in the scratch folder, and the
  // machine's PATH and list of apps are never the tests'.
  std::string commands = home + kPathSeparator + "bin";
  SetEnv("XDG_BIN_HOME", commands.c_str());
  SetAddToPath(false);
  SetAddAppEntry(false);
}

bool StartWith(const std::string& temp) {
  ResetWorkspace();
  PlatResetFaults();
  SetStateHome(temp);
  SetEnv("TEMP", temp.c_str());
  SetEnv("TMP", temp.c_str());
  std::string programFiles = temp + kPathSeparator + "pf";
  SetEnv("ProgramFiles", programFiles.c_str());
  return RunStartUp();
}

}  // namespace testing_support
