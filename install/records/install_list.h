// The InstallList: the list text kept between runs in "_VXR4FLI.TMP" in the
// TEMP folder, scrambled and followed by its checksum.
#pragma once

#include <cstdint>

#include "checksum.h"

constexpr char kInstallListName[] = "_VXR4FLI.TMP";
constexpr char kInstallListNewName[] = "_VXR4FLI.NEW";  // the save goes here first
constexpr uint32_t kListSeed = 0x5A3C9E17u;
constexpr uint32_t kListMask = 0xB4D3u;
constexpr uint32_t kMaxStoredText = 819196;  // the file less its checksum

// Scrambles or unscrambles in place; the same call does both.
void ListScrambler(unsigned char* buffer, uint32_t length, uint32_t seed);

// Reads the list file at `path` into `listText` (kListTextSize bytes) and
// unscrambles it. Gives true, with the length of the list text, when the file
// is intact; false when it is missing, short or damaged. A link, or a file
// that is not the user's own regular file, counts as missing.
bool ReadListFile(const char* path, char* listText, uint32_t* length);

// Fills the list text and the list length from the file; a missing, short or
// damaged file leaves the list empty.
void LoadInstallList();

// Writes the present records back when the list has changed: to a new file,
// checked and flushed, then renamed over the old one, so a failed save leaves
// the old list as it was. With no record left the file is deleted, unchecked.
// Gives -1 when the new list could not be written, else 0.
int SaveInstallList();

// Appends a text with its zero when it fits; otherwise does nothing.
void AppendListText(const char* text);

// Appends the InstallRecord of an install into the target folder, from the
// three archive header texts, as a new record table entry.
void AppendInstallRecord();
