/*
 * Keeps returned blocks in a map keyed by exact size, so a request reuses one of its own size and
 * otherwise goes to the platform.
 */
#include "block_pool.h"

#include <cstring>
#include <map>

#include "platform/platform.h"
#include "records/workspace.h"

namespace testing_support {
namespace {

std::multimap<size_t, void*>& Pool() {
  static auto* blocks = new std::multimap<size_t, void*>;  // never destroyed: the blocks stay reachable
  return *blocks;
}

void* TakeBlock(size_t size) {
  auto spare = Pool().find(size);
  if (spare == Pool().end()) return PlatAllocZeroed(size);
  void* block = spare->second;
  Pool().erase(spare);
  // A kept block still holds its last user's bytes, so it is cleared to match PlatAllocZeroed.
  memset(block, 0, size);
  return block;
}

void KeepBlock(void* block, size_t size) { Pool().emplace(size, block); }

}  // namespace

void UseBlockPool() { SetBlockSource({TakeBlock, KeepBlock}); }

}  // namespace testing_support
