// The engine's part of opening and closing the window.
#pragma once

// Allocates the Workspace buffers, takes the folders from the environment,
// loads the InstallList and builds the record table. Stops at the first failed
// allocation (the close has then been requested) and gives false.
bool RunStartUp();
