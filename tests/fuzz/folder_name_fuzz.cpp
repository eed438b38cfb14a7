// Fuzz target: the wizard's two folder-name rules on text of any length. The
// first input byte chooses: odd, the rest is a name accepted in the folder
// dialog; even, the rest is typed on the folder page and "Next" judges it.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "records/record_line.h"
#include "records/record_table.h"
#include "records/workspace.h"
#include "support/test_support.h"
#include "wizard/form.h"

using namespace testing_support;

namespace {

// The folder is the name itself, or the name cut just before a separator.
void CheckTrim(const std::string& name) {
  std::string folder = TrimDialogFileName(name);
  if (folder == name) return;
  Require(folder.size() < name.size() && name.compare(0, folder.size(), folder) == 0,
          "the folder is a leading part of the name");
  Require(IsPathSeparator(name[folder.size()]), "the name is cut at a separator");
}

constexpr char kHome[] = "/home/fuzz";

// A started wizard on the folder page, with an empty InstallList.
struct Scene {
  ScratchFolder temp;
  TForm1 form;
  Scene() {
    SetEnv("TEMP", temp.path().c_str());
    SetEnv("TMP", temp.path().c_str());
    SetEnv("ProgramFiles", "C:\\Program Files");
    SetEnv("HOME", kHome);
    ResetWorkspace();
    form.Create();
    form.Button3.Click();  // "Install"
    Require(gWorkspace.wizardState == wzFolder, "folder page");
  }
};

// Nothing past the target folder's buffer may change, and an accepted name
// is the typed one, a leading "~" read as the home folder, made absolute and
// plain.
void CheckAccept(Scene& scene, const std::string& text) {
  std::string typed = text;
  if (!typed.empty() && typed[0] == '~' && (typed.size() == 1 || IsPathSeparator(typed[1])) &&
      PlatHomeFolder() != nullptr) {
    typed = kHome + typed.substr(1);
  }
  Workspace& w = gWorkspace;
  char canary[64];
  memcpy(canary, w.targetFolder + kTargetFolderSize, sizeof canary);
  w.wizardState = wzFolder;
  scene.form.Edit1.UserType(text);
  scene.form.AcceptFolderName();
  Require(memcmp(canary, w.targetFolder + kTargetFolderSize, sizeof canary) == 0,
          "nothing written past the target folder");
  Require(strnlen(w.targetFolder, kTargetFolderSize) < kTargetFolderSize, "target folder terminated");
  if (w.wizardState == wzFolder) return;
  std::string folder = w.targetFolder;
  // Where there are drives, "C:\x" is absolute and "\x" is on the current drive.
  bool typedDrive = kDrivesAndShares && typed.size() > 1 && typed[1] == ':';
  std::string absolute = IsPathSeparator(typed[0]) || typedDrive ? typed : std::string(PlatCurrentFolder()) + "/" + typed;
  bool driveRoot = kDrivesAndShares && folder.size() > 2 && folder[1] == ':' && IsPathSeparator(folder[2]);
  Require((IsPathSeparator(folder[0]) || driveRoot) && PlainFolder(folder.c_str()) == folder,
          "the accepted folder is absolute and plain");
  const char* onDrive = driveRoot && IsPathSeparator(typed[0]) ? folder.c_str() + 2 : folder.c_str();
  Require(SameFolder(onDrive, absolute.c_str()), "the accepted folder is the typed one");
  Require(!folder.empty(), "an empty folder is refused");
  Require(RecordCarriesFolder(folder.c_str()), "an accepted folder can be recorded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    CheckTrim(text);
  } else {
    CheckAccept(scene, text.substr(0, text.find('\0')));  // a text control holds no zero byte
  }
  return 0;
}
