// The self-extracting archive program: leaves the three ComponentArchives of
// the ZIP archive appended to its own image in the TMP folder. Exit code 0
// when all three were written.
#include <cstdlib>
#include <cstring>

#include "appended_zip.h"
#include "sfx_platform.h"

namespace {

const char* const kMembers[] = {"VXHAROP0.TMP", "VXHAROP1.TMP", "VXHAROP2.TMP"};
constexpr size_t kPathSize = 4096;
constexpr unsigned kChunkSize = 65536;
constexpr int kCaseSensitive = 1;

// The installer's fallbacks: TMP, else TEMP, else the current folder.
const char* TmpFolder() {
  const char* folder = std::getenv("TMP");
  if (folder == nullptr) folder = std::getenv("TEMP");
  return folder == nullptr ? "" : folder;
}

// Folder, one backslash, name; no backslash after an empty folder.
int JoinPath(char* out, size_t size, const char* folder, const char* name) {
  size_t folderLength = std::strlen(folder);
  size_t separator = folderLength > 0 ? 1 : 0;
  size_t nameLength = std::strlen(name);
  if (folderLength + separator + nameLength >= size) return -1;
  std::memcpy(out, folder, folderLength);
  if (separator) out[folderLength] = '\\';
  std::memcpy(out + folderLength + separator, name, nameLength + 1);
  return 0;
}

// Copies the open member into the new file; unzCloseCurrentFile checks the CRC.
int CopyCurrentMember(unzFile zip, int handle) {
  static unsigned char chunk[kChunkSize];
  int failed = 0;
  int n;
  while ((n = unzReadCurrentFile(zip, chunk, kChunkSize)) > 0) {
    if (SfxWrite(handle, chunk, (size_t)n) != 0) {
      failed = 1;
      break;
    }
  }
  if (n < 0) failed = 1;
  if (unzCloseCurrentFile(zip) != UNZ_OK) failed = 1;
  return failed;
}

int ExtractMember(unzFile zip, const char* name, const char* folder) {
  char path[kPathSize];
  if (JoinPath(path, sizeof path, folder, name) != 0) return 1;
  if (unzLocateFile(zip, name, kCaseSensitive) != UNZ_OK) return 1;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return 1;
  int handle = SfxCreateNew(path);
  if (handle < 0) {
    unzCloseCurrentFile(zip);
    return 1;
  }
  int failed = CopyCurrentMember(zip, handle);
  if (SfxClose(handle) != 0) failed = 1;
  // A damaged archive must not stay behind to be installed.
  if (failed) SfxDelete(path);
  return failed;
}

}  // namespace

int main() {
  unzFile zip = OpenAppendedZip(SfxOwnImagePath());
  if (zip == nullptr) return 1;
  const char* folder = TmpFolder();
  int failures = 0;
  for (const char* name : kMembers) failures += ExtractMember(zip, name, folder);
  unzClose(zip);
  return failures == 0 ? 0 : 1;
}
