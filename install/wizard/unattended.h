// `install` with options: the wizard's install, inspection and uninstall run
// from the command line, with the window's rules and texts and no window.
#pragma once

// Runs the options of `install`'s command line. Success texts go to standard
// output, failure and usage texts to standard error. Gives the exit code:
// 0 success, 1 failure, 2 usage error.
int RunUnattended(int argc, char** argv);

// The folder of `install --folder PATH`, which opens the window on that
// installation; null for any other command line.
const char* WindowFolderOption(int argc, char** argv);
