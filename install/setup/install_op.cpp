#include "install_op.h"

#include <cstdio>
#include <cstring>

#include "extract.h"
#include "extractor_payload.h"
#include "platform/platform.h"
#include "records/checksum.h"
#include "records/install_list.h"
#include "records/workspace.h"
#include "scan.h"

namespace {

// Hidden and system files and folders are listed too; only volume labels are not.
constexpr unsigned kAllEntriesMask = kAttrHidden | kAttrSystem | kAttrFolder;  // 22

// Hands the payload's program to `use` chunk by chunk, straight from where the
// block lies; false as soon as `use` gives false.
template <typename Use>
bool ForEachProgramChunk(Use use) {
  const ExtractorPayloadBlock& block = gExtractorPayload;
  uint32_t length;
  for (uint32_t at = kPayloadProgramOffset; at < block.size; at += length) {
    length = block.size - at < kPayloadChunkSize ? block.size - at : kPayloadChunkSize;
    bool used = use(block.data + at, length);
    if (block.inFile) PlatDoneWith(block.data + at, length);
    if (!used) return false;
  }
  return true;
}

bool PayloadIntact() {
  const ExtractorPayloadBlock& block = gExtractorPayload;
  if (block.data == nullptr || block.size < kPayloadProgramOffset) return false;
  uint32_t sum = kChecksumStart;
  ForEachProgramChunk([&sum](const unsigned char* chunk, uint32_t length) {
    sum = Checksum32(chunk, length, sum);
    return true;
  });
  return block.data[0] == 0 && LoadChecksum32(block.data + kPayloadChecksumOffset) == sum;
}

// Cuts the target folder back at separators to its longest existing part.
// Gives how many folders are missing; `cut` is where the last cut stands.
uint32_t FindExistingPart(char* folder, uint32_t* cut) {
  uint32_t n = (uint32_t)strlen(folder);
  uint32_t climbs = 0;
  while (!PlatExists(folder)) {
    while (n > 0 && !IsPathSeparator(folder[n])) --n;
    climbs += 1;
    if (n == 0) break;
    folder[n] = '\0';
  }
  *cut = n;
  return climbs;
}

// Creates the missing folders outermost first, putting every cut separator
// back as the platform's own. A trailing separator names the folder just
// created, not one more to create, so it is not tried again as a folder of its
// own.
int CreateMissingFolders(char* folder, uint32_t n, uint32_t climbs) {
  for (uint32_t i = 0; i < climbs; ++i) {
    if (n > 0) folder[n] = kPathSeparator;
    uint32_t separator = n;
    do {
      ++n;
    } while (n < kTargetFolderSize - 1 && folder[n] != '\0');
    bool trailingSeparator = i > 0 && n == separator + 1;
    if (!trailingSeparator && PlatMakeDir(folder) != 0) return kFolderNotCreated;
  }
  return kPrepared;
}

// The held folder is empty when it lists exactly "." and "..". The pattern is
// still built: a folder whose pattern does not fit the path buffer is not
// listed.
int CheckFolderEmpty(PlatFolder* target) {
  char* pattern = gWorkspace.pathBuffer;
  if (JoinPath(pattern, kPathBufferSize, kSearchAllNames, gWorkspace.targetFolder) == nullptr) {
    return kFolderNotListed;
  }
  PlatFindData entry;
  PlatFind* find = PlatFindFirstIn(target, kAllEntriesMask, &entry);
  if (find == nullptr) return kFolderNotListed;
  int result = kPrepared;
  if (PlatFindNext(find, &entry) != 0) {
    result = kFolderOneEntry;
  } else if (PlatFindNext(find, &entry) == 0) {
    result = kFolderNotEmpty;
  }
  PlatFindClose(find);
  return result;
}

// Writes the payload's program into the install's own held folder; a file
// already of that name, or a link, makes the exclusive creation fail rather
// than be written through.
int WriteExtractor(PlatFolder* temp) {
  Workspace& w = gWorkspace;
  if (JoinPath(w.pathBuffer, kPathBufferSize, kExtractorName, w.workFolder) == nullptr) {
    return kExtractorNotWritten;
  }
  w.extractorPath = w.pathBuffer;
  PlatDeleteIn(temp, kExtractorName);
  PlatFile* file = PlatCreateIn(temp, kExtractorName, kPlatOwnerOnly);
  if (file == nullptr) return kExtractorNotWritten;
  bool written = ForEachProgramChunk([file](const unsigned char* chunk, uint32_t length) {
    return PlatWrite(file, chunk, length) == 0;
  });
  if (PlatClose(file) != 0 || !written) {
    PlatDeleteIn(temp, kExtractorName);  // a damaged program is never left to run
    return kExtractorNotWritten;
  }
  return kPrepared;
}

// A fresh folder inside TEMP for this install alone, made as mkdtemp makes
// one: a name no other run picks, created (never found) and owner-only. So
// installs started together, whatever their lists, and files of other users
// in TEMP never meet.
bool MakeWorkFolder() {
  Workspace& w = gWorkspace;
  for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
    uint32_t unique = FreshNameNumber();
    char name[sizeof kWorkFolderPrefix + 8];
    snprintf(name, sizeof name, "%s%08X", kWorkFolderPrefix, (unsigned)unique);
    if (JoinPath(w.workFolder, kTempPathSize, name, w.tempFolder) == nullptr) break;
    if (PlatMakeDir(w.workFolder, kPlatOwnerOnly) == 0) return true;
    if (!PlatExists(w.workFolder)) break;  // not a name clash
  }
  w.workFolder[0] = '\0';
  return false;
}

// Writes the extractor into the install's own folder and runs it from there,
// held, with that folder as its TEMP and TMP, so that nothing renamed into
// it meanwhile is ever started.
int WriteAndRunExtractor() {
  if (!MakeWorkFolder()) return kExtractorNotWritten;
  PlatFolder* temp = PlatOpenFolder(gWorkspace.workFolder, kPlatNoFollow | kPlatUnshared);
  if (temp == nullptr) return kExtractorNotWritten;
  int result = WriteExtractor(temp);
  if (result == kPrepared && PlatRunAndWaitIn(temp, kExtractorName, gWorkspace.workFolder) != 0) {
    PlatDeleteIn(temp, kExtractorName);
    result = kExtractorFailed;
  }
  PlatCloseFolder(temp);
  return result;
}

// The longest existing part of the target folder, or the folder everything
// would be made in, may be changed by other users.
bool TargetOpenToOthers() {
  char existing[kTargetFolderSize];
  memcpy(existing, gWorkspace.targetFolder, kTargetFolderSize);
  uint32_t cut;
  FindExistingPart(existing, &cut);
  return PlatOpenToOthers(cut == 0 && !PlatExists(existing) ? "." : existing);
}

// Holds the target folder: not a link, and nothing on its way that others
// may change. A name that is there but no folder lists nothing.
int HoldTarget(PlatFolder** target) {
  *target = PlatOpenFolder(gWorkspace.targetFolder, kPlatHeld);
  if (*target != nullptr) return kPrepared;
  PlatFileInfo info;
  bool notFolder = PlatStat(gWorkspace.targetFolder, &info) == 0 && info.kind != kKindFolder;
  return notFolder ? kFolderNotListed : kFolderOpenToOthers;
}

}  // namespace

int PrepareInstall(PlatFolder** target) {
  Workspace& w = gWorkspace;
  *target = nullptr;
  w.extractionErrorCount = 0;
  if (w.tempFolder[0] == '\0' || w.tmpFolder[0] == '\0' || !PlatExists(w.tempFolder)) return kTempFolderMissing;
  // Another user could rename their own program over the extractor there.
  if (PlatOpenToOthers(w.tempFolder) || PlatOpenToOthers(w.tmpFolder)) return kTempFolderMissing;
  if (!PayloadIntact()) return kPayloadDamaged;

  // An existing target is held before anything in it is removed or counted;
  // a new one as soon as it is made.
  bool existed = PlatExists(w.targetFolder);
  int result = existed ? HoldTarget(target) : TargetOpenToOthers() ? kFolderOpenToOthers : kPrepared;
  if (result != kPrepared) return result;
  if (w.folderRecordIndex >= 0) UninstallRecordIn(w.folderRecordIndex, 1, *target);
  if (existed) {
    result = CheckFolderEmpty(*target);
  } else {
    uint32_t cut;
    uint32_t climbs = FindExistingPart(w.targetFolder, &cut);
    result = CreateMissingFolders(w.targetFolder, cut, climbs);
    if (result == kPrepared) result = HoldTarget(target);
  }
  if (result != kPrepared) return result;

  result = WriteAndRunExtractor();
  if (result != kPrepared) RemoveWorkFolder();
  return result;
}

void RemoveWorkFolder() {
  Workspace& w = gWorkspace;
  if (w.workFolder[0] == '\0') return;
  PlatFolder* folder = PlatOpenFolder(w.workFolder, kPlatNoFollow);
  if (folder != nullptr) {
    PlatDeleteIn(folder, kExtractorName);
    for (const char* name : kArchiveNames) PlatDeleteIn(folder, name);
    PlatCloseFolder(folder);
  }
  PlatRemoveDir(w.workFolder);
  w.workFolder[0] = '\0';
}

int CompleteInstall(PlatFolder* target) {
  Workspace& w = gWorkspace;
  if (w.extractorPath != nullptr) PlatDelete(w.extractorPath);
  for (uint32_t i = 0; i < kArchiveCount; ++i) ExtractArchive(target, kArchiveNames[i], i);
  RemoveWorkFolder();
  if (w.extractionErrorCount >= kExtractFailed) return w.extractionErrorCount;
  AppendInstallRecord();
  return 0;
}
