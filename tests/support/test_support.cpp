#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "records/checksum.h"
#include "records/install_list.h"
#include "records/startup.h"
#include "records/workspace.h"

namespace testing_support {

std::string ScratchFolder::operator/(const std::string& name) const {
  std::string path = path_ + kPathSeparator + name;
  for (size_t i = path_.size(); i < path.size(); ++i) {
    if (path[i] == '/') path[i] = kPathSeparator;
  }
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

const char* NotOwnName(NotOwn how) {
  switch (how) {
    case NotOwn::kGroupWritable: return "GroupWritable";
    case NotOwn::kOtherWritable: return "OtherWritable";
    case NotOwn::kOtherOwner: return "OtherOwner";
  }
  return "";
}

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

bool StartWith(const std::string& temp) {
  ResetWorkspace();
  PlatResetFaults();
  SetEnv("TEMP", temp.c_str());
  SetEnv("TMP", temp.c_str());
  std::string programFiles = temp + kPathSeparator + "pf";
  SetEnv("ProgramFiles", programFiles.c_str());
  return RunStartUp();
}

}  // namespace testing_support
