#include "list_support.h"

#include <cstdlib>

#include "platform/platform.h"
#include "records/install_list.h"
#include "records/startup.h"
#include "records/workspace.h"

namespace testing_support {

std::string StoredList(const std::string& text) {
  uint32_t sum = Checksum32(reinterpret_cast<const unsigned char*>(text.data()), (uint32_t)text.size());
  std::string file = text;
  ListScrambler(reinterpret_cast<unsigned char*>(&file[0]), (uint32_t)file.size(), kListSeed);
  for (int i = 0; i < 4; ++i) file += (char)(sum >> (8 * i));
  return file;
}

std::string PayloadBlock(const std::string& program, unsigned char flag, uint32_t sumDelta) {
  uint32_t sum =
      Checksum32(reinterpret_cast<const unsigned char*>(program.data()), (uint32_t)program.size()) + sumDelta;
  std::string block(1, (char)flag);
  for (int i = 0; i < 4; ++i) block += (char)(sum >> (8 * i));
  return block + program;
}

std::string PresentListText() {
  const Workspace& w = gWorkspace;
  std::string text;
  for (uint32_t i = 0; i < w.recordCount; ++i) {
    const RecordEntry& record = w.records[i];
    if (record.endOffset != 0) text.append(w.listText + record.startOffset, record.endOffset - record.startOffset);
  }
  if (text.size() > kMaxStoredText) text.resize(kMaxStoredText);
  return text;
}

std::string RecordLine(const std::string& folder, const std::string& entries, const std::string& version,
                       char letter) {
  return std::string(1, letter) + " " + version + " \"" + folder + "\" " + entries + "*\r\n";
}

void SetStateHome(const std::string& home) {
  SetEnv("XDG_STATE_HOME", home.c_str());
  SetEnv("LOCALAPPDATA", home.c_str());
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
