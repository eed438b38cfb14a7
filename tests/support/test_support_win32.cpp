// Windows forms of the test helpers: scratch folders, environment, file times.
#include <windows.h>
#include <aclapi.h>

#include <filesystem>
#include <string>

#include "platform/owner_only_win32.h"
#include "stand_in_tag.h"
#include "test_support.h"

namespace testing_support {

namespace {

// The system's temporary folder as the test program found it: the tests point
// TMP and TEMP at their scratch folders later.
const std::string& ScratchBase() {
  // Worked out once, on the first call. The static gOwnStateHome makes a ScratchFolder before main
  // runs, so the value is fixed before a test can change TMP.
  static const std::string base = [] {
    char path[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof path, path);
    // The path given by the system ends in a backslash, as the fallback does, so callers append a
    // name directly.
    return n == 0 || n > MAX_PATH ? std::string(".\\") : std::string(path, n);
  }();
  return base;
}

}  // namespace

// The process id keeps test programs running side by side apart, and the serial keeps folders
// within one apart. A name left over from an earlier process with the same id makes the creation
// fail, and the next serial is tried. After 1000 failures path_ stays empty.
ScratchFolder::ScratchFolder() {
  static unsigned serial;
  for (int tries = 0; tries < 1000 && path_.empty(); ++tries) {
    std::string candidate = ScratchBase() + "vxr4-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(++serial);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have made files read-only; Windows refuses to delete those.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path_, ignored);
}

// Folders count as well as files.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A program of ours with its instructions appended: Windows runs no scripts.
std::string StandInExtractor(const std::string& copyFrom, int exitCode) {
  std::string program = ReadFile(VXR4_STAND_IN_EXTRACTOR);
  // With exit code 3 and folder C:\a the line after the tag reads "3:C:\a". With no folder and
  // code 0 nothing is appended: the extractor finds no tag and ends with 0 anyway.
  if (!copyFrom.empty() || exitCode != 0) program += StandInTag() + std::to_string(exitCode) + ":" + copyFrom + "\n";
  return program;
}

NativeDefaults ExpectedDefaults(const std::string&, const std::string&) { return {"", "C:\\Program Files"}; }

// Ownership in shared folders is a POSIX concern: Windows gives every user a
// TEMP folder of their own.
bool MakeNotOwn(const std::string&, NotOwn) { return false; }

void SetDosDate(const std::string& path, uint16_t date, int hour, int minute) {
  FILETIME local, written;
  // The hour starts at bit 11 and the minute at bit 5, so 13:30 is 26624 + 960 = 27584.
  WORD time = (WORD)((hour << 11) | (minute << 5));
  // Backup semantics let a folder be opened too, and the right to write attributes is all that
  // setting times needs.
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (DosDateTimeToFileTime(date, time, &local) && LocalFileTimeToFileTime(&local, &written)) {
    SetFileTime(file, nullptr, &written, &written);
  }
  CloseHandle(file);
}

// Second 0 gives 116444736000000000 ticks, the start of 1970, and each second adds ten million.
// Negative seconds reach back before 1970.
void SetWrittenTime(const std::string& path, int64_t seconds) {
  // 100-ns ticks since 1601.
  uint64_t ticks = (uint64_t)(seconds * 10000000 + 116444736000000000);
  // A FILETIME holds the low 32 bits first, then the high 32.
  FILETIME written{(DWORD)ticks, (DWORD)(ticks >> 32)};
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFileTime(file, nullptr, &written, &written);
  CloseHandle(file);
}

// Gives 0 when the file is not found or its date does not fit the DOS range, which starts in 1980.
// The conversion to local time mirrors the one in SetDosDate, so a date set there reads back the
// same.
uint16_t DosDateOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  FILETIME local;
  WORD date, time;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) ||
      !FileTimeToLocalFileTime(&info.ftLastWriteTime, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return 0;
  }
  return date;
}

namespace {

// A failure at any step returns the zeroed result, never a half-filled one. The weekday, day of
// the year and daylight saving fields stay 0 even on success.
struct tm WriteTime(const std::string& path, bool local) {
  struct tm result = {};
  WIN32_FILE_ATTRIBUTE_DATA info;
  FILETIME stamp;
  SYSTEMTIME parts;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return result;
  stamp = info.ftLastWriteTime;
  // For UTC the first half is skipped and the stamp goes on as the file system gave it.
  if ((local && !FileTimeToLocalFileTime(&info.ftLastWriteTime, &stamp)) || !FileTimeToSystemTime(&stamp, &parts)) {
    return result;
  }
  // March 2024 becomes tm_year 124 and tm_mon 2.
  result.tm_year = parts.wYear - 1900;
  result.tm_mon = parts.wMonth - 1;
  result.tm_mday = parts.wDay;
  result.tm_hour = parts.wHour;
  result.tm_min = parts.wMinute;
  result.tm_sec = parts.wSecond;
  return result;
}

}  // namespace

struct tm LocalWriteTime(const std::string& path) { return WriteTime(path, true); }
struct tm UtcWriteTime(const std::string& path) { return WriteTime(path, false); }

// One entry in a protected list: this user may do everything, nobody else anything.
bool OwnerOnlyRights(const std::string& path, bool) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision;
  void* ace = nullptr;
  // A null list would let everyone in, so it fails at once. The protected flag shows that no
  // entries are inherited from the folder above.
  bool ownerOnly = acl != nullptr && acl->AceCount == 1 && GetAce(acl, 0, &ace) &&
                   GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                   (control & SE_DACL_PROTECTED) != 0;
  if (ownerOnly) {
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // Room for the TOKEN_USER and the user's id, which the call stores behind it in the same
    // buffer.
    unsigned char user[128];
    DWORD size = 0;
    HANDLE token;
    // Opening the token comes last in the chain, so a true result means there is a token to close.
    // The mask may hold more rights than these, but must hold all of them.
    ownerOnly = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
                (allowed->Mask & (FILE_GENERIC_READ | FILE_GENERIC_WRITE)) == (FILE_GENERIC_READ | FILE_GENERIC_WRITE) &&
                OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    if (ownerOnly) {
      // SidStart is the first part of the id stored inside the entry itself, so its address serves
      // as the id.
      ownerOnly = GetTokenInformation(token, TokenUser, user, sizeof user, &size) &&
                  EqualSid(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &allowed->SidStart);
      CloseHandle(token);
    }
  }
  // acl and ace point into this block, so it is freed only after the last look at them.
  LocalFree(descriptor);
  return ownerOnly;
}

// Tries it once and remembers the answer: a file is made with owner-only rights and they are read
// back. A probe that cannot be created counts as rights not kept.
bool KeepsRights() {
  static const bool keeps = [] {
    ScratchFolder folder;
    std::string probe = folder.path() + "\\probe";
    OwnerOnly ownerOnly;
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, MakeOwnerOnly(&ownerOnly), CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return OwnerOnlyRights(probe, false);
  }();
  return keeps;
}

bool MakeLink(const std::string& target, const std::string& link) {
  // Windows wants to know when a link is to a folder. The value for a missing target has every bit
  // set, the folder bit included, so it is ruled out separately.
  DWORD folder = (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                         GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES
                     ? SYMBOLIC_LINK_FLAG_DIRECTORY
                     : 0;
  // Success is not taken on trust: Wine reports it and makes nothing.
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), folder) && IsLink(link);
}

// The attributes are those of the link, not of its target, so a link to nothing still counts.
// Other reparse points, such as junctions, count too.
bool IsLink(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool UseTimeZone(const char*, int minutesEast) {
  TIME_ZONE_INFORMATION zone;
  // Bias is what must be added to local time to get UTC, so its sign is turned: five hours east
  // has a Bias of -300 and matches 300.
  return GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID && -zone.Bias == minutesEast;
}

// The serial gives each call its own folder, so the same name can be planted again while earlier
// pipes are still open.
std::string PlantPipe(const std::string&, const std::string& name) {
  static unsigned serial;
  std::string folder = "\\\\.\\pipe\\vxr4-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++serial);
  // Kept open to the end of the test program, so the name stays.
  HANDLE pipe = CreateNamedPipeA((folder + "\\" + name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0,
                                 nullptr);
  return pipe == INVALID_HANDLE_VALUE ? std::string() : folder;
}

}  // namespace testing_support
