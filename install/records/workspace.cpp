/*
 * Holds the one shared gWorkspace and the helpers that supply its memory, paths and fresh name
 * numbers. ArenaAlloc carves pieces out of chunks from AllocZeroed, which notes each block so that
 * ResetWorkspace can give it back. A failed allocation goes to RequestClose, which does nothing
 * until SetCloseRequest has stored a function. The initial values are set during static
 * initialization and again by each reset.
 */
#include "workspace.h"

#include <cassert>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "install_list.h"
#include "platform/platform.h"
#include "record_in_play.h"

const char kProductVersion[] = "VXR4 DEMO 1.0E";

Workspace gWorkspace;

namespace {

void (*gCloseRequest)() = nullptr;

void* TakeFromPlatform(size_t size) { return PlatAllocZeroed(size); }
void GiveToSystem(void* block, size_t) { free(block); }

BlockSource gBlockSource = {TakeFromPlatform, GiveToSystem};

// Every block handed out, so that ResetWorkspace can give them back; a run of
// the program itself never frees them.
std::vector<std::pair<size_t, void*>>& AllocatedBlocks() {
  static auto* blocks = new std::vector<std::pair<size_t, void*>>;  // never destroyed: the blocks stay reachable
  return *blocks;
}

void SetInitialValues() {
  // Must come before RecordInPlayAtStart, which sets the indexes that start at -1 rather than 0.
  memset(&gWorkspace, 0, sizeof gWorkspace);
  RecordInPlayAtStart();
}

struct InitialValues {
  InitialValues() { SetInitialValues(); }
} gInitialValues;

}  // namespace

void* AllocZeroed(size_t size) {
  void* block = gBlockSource.take(size);
  if (block == nullptr) {
    RequestClose();
    return nullptr;
  }
  AllocatedBlocks().emplace_back(size, block);
  return block;
}

void* ArenaAlloc(uint32_t size) {
  if (gWorkspace.arenaSpaceLeft < size) {
    uint32_t chunkSize = size > kArenaChunkSize ? size : kArenaChunkSize;
    gWorkspace.arenaChunk = static_cast<unsigned char*>(AllocZeroed(chunkSize));
    if (gWorkspace.arenaChunk == nullptr) {
      // With no space left, the next request tries for a new chunk instead of carving from the
      // null one.
      gWorkspace.arenaSpaceLeft = 0;
      return nullptr;
    }
    gWorkspace.arenaSpaceLeft = chunkSize;
  }
  assert(gWorkspace.arenaSpaceLeft >= size);
  // Pieces come off the end: 100 bytes from a fresh 32,768-byte chunk start at offset 32,668.
  gWorkspace.arenaSpaceLeft -= size;
  return gWorkspace.arenaChunk + gWorkspace.arenaSpaceLeft;
}

char* JoinPath(char* destination, size_t size, const char* name, const char* folder) {
  size_t folderLength = folder ? strlen(folder) : 0;
  size_t separator = folderLength > 0 ? 1 : 0;
  size_t nameLength = strlen(name);
  // Equality fails too, as the zero needs a byte: a folder of 3 and a name of 4 need a size of 9.
  if (size == 0 || folderLength + separator + nameLength >= size) {
    if (size > 0) destination[0] = '\0';
    return nullptr;
  }
  if (folderLength > 0) memcpy(destination, folder, folderLength);
  if (separator) destination[folderLength] = kPathSeparator;
  memcpy(destination + folderLength + separator, name, nameLength + 1);
  return destination;
}

uint32_t FreshNameNumber() {
  static uint32_t counter = 0;
  int local = 0;
  uint64_t ticks = (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
  // The counter tells apart calls within one clock tick; multiplying by an odd number spreads the
  // bits without merging two values.
  return (uint32_t)(ticks ^ (ticks >> 32) ^ (uintptr_t)&local) * 2654435761u + ++counter;
}

void SetTargetFolder(const char* folder) {
  // The byte at this length is nonzero only when the text exceeds 249 bytes. If a two-byte
  // character sits at offsets 248 and 249, the length drops to 248.
  size_t length = strnlen(folder, kTargetFolderSize - 1);
  // A cut never splits a UTF-8 character.
  if (folder[length] != '\0') {
    while (length > 0 && ((unsigned char)folder[length] & 0xC0) == 0x80) --length;
  }
  assert(length < kTargetFolderSize);
  memcpy(gWorkspace.targetFolder, folder, length);
  gWorkspace.targetFolder[length] = '\0';
}

// The deletion itself tells whether the name was there; an existence test
// would follow a link and miss a dangling one.
int DeleteIfExists(const char* path) { return PlatDelete(path); }

int DeleteTmpFile(const char* name) {
  char path[kTempPathSize];
  if (JoinPath(path, sizeof path, name, gWorkspace.tmpFolder) == nullptr) return kPlatNothingToDelete;
  return DeleteIfExists(path);
}

void SetCloseRequest(void (*request)()) { gCloseRequest = request; }

void RequestClose() {
  if (gCloseRequest != nullptr) gCloseRequest();
}

// Blocks go back through whichever source is set at the reset, so change it only while none are
// held.
void SetBlockSource(const BlockSource& source) { gBlockSource = source; }

void ResetWorkspace() {
  for (const auto& block : AllocatedBlocks()) gBlockSource.give(block.second, block.first);
  AllocatedBlocks().clear();
  ForgetPendingChanges();
  SetInitialValues();
}
