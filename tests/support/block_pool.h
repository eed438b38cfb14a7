// A pool for the Workspace's blocks, for code that starts the engine thousands
// of times a second (fuzz targets): a reset keeps the blocks, and the next
// run's allocations of the same sizes take them back, zeroed, without
// reaching the platform or its fault seam.
#pragma once

namespace testing_support {

// From now on the Workspace takes its blocks from the pool and gives them back
// to it; the pool asks the platform only for sizes it does not hold.
void UseBlockPool();

}  // namespace testing_support
