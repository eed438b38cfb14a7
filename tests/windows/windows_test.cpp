// What only Windows has: the rights list of a new file, MAX_PATH, and a file
// another program holds open without sharing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sddl.h>

#include "platform/owner_check_win32.h"
#include "platform/owner_only_win32.h"
#include "platform/platform.h"
#include "records/install_list.h"
#include "records/record_in_play.h"
#include "records/workspace.h"
#include "setup/scan.h"
#include "support/list_support.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// The SID of the user this process runs as, read into `user`; null when it
// cannot be read.
PSID UserSid(unsigned char (&user)[128]) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  bool read = GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  CloseHandle(token);
  return read ? reinterpret_cast<TOKEN_USER*>(user)->User.Sid : nullptr;
}

// Wine keeps no rights lists on disk, so the list itself is looked at.
TEST(OwnerOnly, ProtectedListGrantingTheUserAlone) {
  OwnerOnly ownerOnly;
  SECURITY_ATTRIBUTES* attributes = MakeOwnerOnly(&ownerOnly);
  ASSERT_NE(attributes, nullptr);
  EXPECT_FALSE(attributes->bInheritHandle);

  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision;
  ASSERT_TRUE(GetSecurityDescriptorControl(attributes->lpSecurityDescriptor, &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0);
  BOOL present = FALSE, defaulted = TRUE;
  PACL acl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &acl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(acl, nullptr);
  ASSERT_EQ(acl->AceCount, 1);
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(allowed->Mask, (DWORD)GENERIC_ALL);

  unsigned char user[128];
  PSID sid = UserSid(user);
  ASSERT_NE(sid, nullptr);
  EXPECT_TRUE(EqualSid(sid, &allowed->SidStart));
}

// Wine gives every file to the user, so the check is given the owners here:
// the user's own SID counts, another account's or a group's does not.
TEST(OwnerCheck, OnlyTheUsersOwnSidCounts) {
  unsigned char user[128];
  PSID own = UserSid(user);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(OwnerIsUser(own));
  for (const char* foreign : {"S-1-5-21-1111111111-2222222222-3333333333-1001", "S-1-1-0", "S-1-5-32-545"}) {
    SCOPED_TRACE(foreign);
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidA(foreign, &sid));
    EXPECT_FALSE(OwnerIsUser(sid));
    LocalFree(sid);
  }
  EXPECT_FALSE(OwnerIsUser(nullptr));
}

// A junction as the target folder is refused; the folder it leads to stays
// untouched. Where Wine cannot make one, the case is skipped.
TEST(ReparsePoint, JunctionAsTargetFolderIsRefused) {
  ScratchFolder temp;
  std::string real = temp / "real", junction = temp / "junction";
  ASSERT_TRUE(CreateDirectoryA(real.c_str(), nullptr));
  std::string command = "cmd /c mklink /J \"" + junction + "\" \"" + real + "\" >NUL 2>NUL";
  system(command.c_str());
  DWORD attributes = GetFileAttributesA(junction.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "no junction can be made here";
  }
  EXPECT_EQ(PlatOpenFolder(junction.c_str(), kPlatNoFollow | kPlatUnshared), nullptr);
  PlatFolder* folder = PlatOpenFolder(real.c_str(), kPlatNoFollow | kPlatUnshared);
  ASSERT_NE(folder, nullptr);
  PlatCloseFolder(folder);
  RemoveDirectoryA(junction.c_str());
}

// The wide calls with the "\\?\" prefix reach past MAX_PATH; the names here are ASCII.
std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); }

// A folder whose name is longer than MAX_PATH: the program's W calls reach it
// where the system takes such names (Wine does; Windows with long paths
// enabled), and then its record is there, its folder cut to the target
// folder's 249 bytes as on Linux; elsewhere the record counts as missing.
TEST(MaxPath, RecordOfAnOverlongFolderIsWhatTheSystemSees) {
  ScratchFolder temp;
  std::string folder = temp.path();
  while (folder.size() <= MAX_PATH) {
    folder += "\\" + std::string(100, 'P');
    ASSERT_TRUE(CreateDirectoryW(LongForm(folder).c_str(), nullptr)) << folder.size();
  }
  WriteFile(temp / "_VXR4FLI.TMP", StoredList(RecordLine(folder)));
  ASSERT_TRUE(StartWith(temp.path()));
  std::wstring plain(folder.begin(), folder.end());
  if (GetFileAttributesW(plain.c_str()) == INVALID_FILE_ATTRIBUTES) {
    EXPECT_EQ(gWorkspace.recordCount, 0u);
    EXPECT_EQ(std::string(gWorkspace.targetFolder), temp / "pf\\tarn\\VXR4");
  } else {
    EXPECT_EQ(gWorkspace.recordCount, 1u);
    EXPECT_EQ(std::string(gWorkspace.targetFolder), folder.substr(0, kTargetFolderSize - 1));
  }
  for (size_t cut; (cut = folder.rfind('\\')) > temp.path().size(); folder.resize(cut)) {
    RemoveDirectoryW(LongForm(folder).c_str());
  }
}

// A list written by an earlier build holds a folder in the ANSI code page of
// its day: the record is found, shown in UTF-8, and the next save writes it in
// UTF-8.
TEST(AnsiList, FolderInTheCodePageIsFoundAndSavedInUtf8) {
  ScratchFolder temp;
  const std::wstring name = L"Jos\u00e9";
  std::string ansi(16, '\0');
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(GetACP(), 0, name.c_str(), -1, &ansi[0], (int)ansi.size(), nullptr, &lost);
  if (n <= 0 || lost) GTEST_SKIP() << "code page " << GetACP() << " has no e-acute";
  ansi.resize((size_t)n - 1);
  const std::string folder = temp / "Jos\xc3\xa9";
  ASSERT_TRUE(CreateDirectoryW((std::wstring(temp.path().begin(), temp.path().end()) + L"\\" + name).c_str(), nullptr));
  WriteFile(temp / "_VXR4FLI.TMP", StoredList(RecordLine(temp / ansi)));

  ASSERT_TRUE(StartWith(temp.path()));
  ASSERT_EQ(gWorkspace.recordCount, 1u);
  EXPECT_STREQ(gWorkspace.records[0].folder, folder.c_str());
  EXPECT_STREQ(gWorkspace.targetFolder, folder.c_str());
  ListChangeMade();
  ASSERT_EQ(SaveInstallList().state, kListSaved);
  std::vector<char> text(kListTextSize);
  uint32_t length = 0;
  ASSERT_EQ(ReadListFile((temp / "_VXR4FLI.TMP").c_str(), text.data(), &length, false), kListReadWhole);
  EXPECT_EQ(std::string(text.data(), length), RecordLine(folder));
}

// Held open by another program that shares nothing, a file cannot be opened:
// it inspects as missing and the uninstall leaves it, as the Linux build does
// with a file it may not read.
TEST(HeldFile, CountsAsMissingAndStays) {
  ScratchFolder temp;
  const std::string folder = temp / "VXR4";
  MakeFolder(folder);
  const uint16_t date = 15960;
  for (const char* name : {"README.TXT", "INSTALL.TXT"}) {
    WriteFile(folder + "\\" + name, "0123456789");
    SetDosDate(folder + "\\" + name, date);
  }
  WriteFile(temp / "_VXR4FLI.TMP",
            StoredList(RecordLine(folder, "README.TXT 15960 10 INSTALL.TXT 15960 10 ")));
  const std::string held = folder + "\\README.TXT";
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  ASSERT_TRUE(StartWith(temp.path()));
  ScanRecord(0);
  const Workspace& w = gWorkspace;
  ASSERT_EQ(w.entryCount, 2u);
  EXPECT_EQ(w.entries[0].status, Missing);
  EXPECT_EQ(w.entries[1].status, Unchanged);
  EXPECT_EQ(w.missingCount, 1u);
  UninstallRecord(0, 1);
  CloseHandle(holder);
  EXPECT_TRUE(FileExists(held));
  EXPECT_FALSE(FileExists(folder + "\\INSTALL.TXT"));
}

}  // namespace

