/* The self-extracting archive program: leaves the three ComponentArchives of
 * the ZIP archive appended to its own image in the TMP folder. Exit code 0
 * when all three were written. Plain C, so that it links against a small C
 * library and stays a small part of the payload. */
#include <string.h>

#include "appended_zip.h"
#include "sfx_platform.h"

/* The build's list of archive names. */
static const char* const kMembers[] = {VXR4_ARCHIVE_NAMES};
enum { kMemberCount = sizeof kMembers / sizeof kMembers[0] };
enum { kPathSize = 4096 };
enum { kChunkSize = 65536 };
enum { kCaseSensitive = 1 };

/* The installer's fallbacks: TMP, else TEMP, else the current folder. */
static const char* TmpFolder(void) {
  const char* folder = SfxGetEnv("TMP");
  if (folder == NULL) folder = SfxGetEnv("TEMP");
  return folder == NULL ? "" : folder;
}

/* Folder, one backslash, name; no backslash after an empty folder. */
static int JoinPath(char* out, size_t size, const char* folder, const char* name) {
  size_t folderLength = strlen(folder);
  size_t separator = folderLength > 0 ? 1 : 0;
  size_t nameLength = strlen(name);
  if (folderLength + separator + nameLength >= size) return -1;
  memcpy(out, folder, folderLength);
  if (separator) out[folderLength] = '\\';
  memcpy(out + folderLength + separator, name, nameLength + 1);
  return 0;
}

/* Copies the open member into the new file; unzCloseCurrentFile checks the CRC. */
static int CopyCurrentMember(unzFile zip, int handle) {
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

static int ExtractMember(unzFile zip, const char* name, const char* folder) {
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
  /* A damaged archive must not stay behind to be installed. */
  if (failed) SfxDelete(path);
  return failed;
}

int main(void) {
  zlib_filefunc64_def files;
  const void* image = SfxOwnImage(&files);
  if (image == NULL) return 1;
  unzFile zip = OpenAppendedZip(image, &files);
  if (zip == NULL) return 1;
  const char* folder = TmpFolder();
  int failures = 0;
  for (int i = 0; i < kMemberCount; ++i) failures += ExtractMember(zip, kMembers[i], folder);
  unzClose(zip);
  return failures == 0 ? 0 : 1;
}
