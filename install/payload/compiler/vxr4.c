/* VXR4.EXE: the compiler of the demo product. The installer writes the folder
 * it installs into over the marker of the field below; the compiler reports
 * that folder, or that it has not been installed yet. */
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

#define FOLDER_FIELD_SIZE 250

/* The marker appears once in the image, here; volatile keeps the compiler from
 * reading the initial text instead of the patched bytes, and from dropping it. */
__attribute__((used)) static volatile char folderField[FOLDER_FIELD_SIZE] = "#DirMQ12j8XA";

/* The marker less its first character, so that the whole marker is not
 * stored a second time. */
static const char markerTail[] = "DirMQ12j8XA";

static const char productVersion[] = VXR4_PRODUCT_VERSION; /* the installer's, through the build */

static void ReadFolder(char* out, size_t size) {
  size_t i = 0;
  while (i + 1 < size && i < FOLDER_FIELD_SIZE && folderField[i] != '\0') {
    out[i] = folderField[i];
    ++i;
  }
  out[i] = '\0';
}

#ifdef _WIN32
/* The folder is UTF-8: a console is given its characters, a file or a pipe
 * its bytes. */
static void PrintLine(const char* prefix, const char* text) {
  static wchar_t wide[2 * FOLDER_FIELD_SIZE];
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode, written;
  char line[2 * FOLDER_FIELD_SIZE];
  snprintf(line, sizeof line, "%s%s\n", prefix, text);
  int n = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, sizeof wide / sizeof wide[0]);
  if (n <= 1 || !GetConsoleMode(out, &mode)) {
    fputs(line, stdout);
    return;
  }
  fflush(stdout);
  WriteConsoleW(out, wide, (DWORD)(n - 1), &written, NULL);
}
#else
static void PrintLine(const char* prefix, const char* text) { printf("%s%s\n", prefix, text); }
#endif

static int StillMarked(const char* folder) {
  return folder[0] == '#' && strncmp(folder + 1, markerTail, sizeof markerTail - 1) == 0;
}

int main(int argc, char** argv) {
  char folder[FOLDER_FIELD_SIZE + 1];
  (void)argv;
  ReadFolder(folder, sizeof folder);
  printf("%s\n", productVersion);
  if (StillMarked(folder)) {
    printf("This copy is not installed: run the installer to set its folder.\n");
    return 1;
  }
  PrintLine("Installed in ", folder);
  if (argc < 2) printf("Usage: VXR4 [options] file.C ...\n");
  return 0;
}
