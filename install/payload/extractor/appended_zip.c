#include "appended_zip.h"

#include <minizip/ioapi.h>

#include <stdint.h>
#include <string.h>

/* minizip finds a classic archive behind a program on its own, but takes the
 * offsets of a zip64 archive as offsets into the file. Such an archive is read
 * through a view of the file that begins where the archive begins. */

#define kEndRecordSignature 0x06054b50u
#define kZip64LocatorSignature 0x07064b50u
#define kZip64EndRecordSignature 0x06064b50u
enum {
  kEndRecordSize = 22,
  kZip64LocatorSize = 20,
  kZip64EndRecordSize = 56, /* without extensible data */
  kMaxCommentSize = 65535,
  kTailSize = kEndRecordSize + kMaxCommentSize + kZip64LocatorSize
};

typedef struct {
  zlib_filefunc64_def file; /* the whole file */
  ZPOS64_T start;           /* where the archive begins in it */
} View;

static uint64_t LittleEndian(const unsigned char* p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

static voidpf ZCALLBACK ViewOpen(voidpf opaque, const void* name, int mode) {
  View* view = (View*)opaque;
  return view->file.zopen64_file(view->file.opaque, name, mode);
}

static uLong ZCALLBACK ViewRead(voidpf opaque, voidpf stream, void* buffer, uLong size) {
  View* view = (View*)opaque;
  return view->file.zread_file(view->file.opaque, stream, buffer, size);
}

static uLong ZCALLBACK ViewWrite(voidpf opaque, voidpf stream, const void* buffer, uLong size) {
  (void)opaque;
  (void)stream;
  (void)buffer;
  (void)size;
  return 0;
}

static ZPOS64_T ZCALLBACK ViewTell(voidpf opaque, voidpf stream) {
  View* view = (View*)opaque;
  ZPOS64_T at = view->file.ztell64_file(view->file.opaque, stream);
  return at == (ZPOS64_T)-1 ? at : at - view->start;
}

static long ZCALLBACK ViewSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
  View* view = (View*)opaque;
  if (origin == ZLIB_FILEFUNC_SEEK_SET) offset += view->start;
  return view->file.zseek64_file(view->file.opaque, stream, offset, origin);
}

static int ZCALLBACK ViewClose(voidpf opaque, voidpf stream) {
  View* view = (View*)opaque;
  return view->file.zclose_file(view->file.opaque, stream);
}

static int ZCALLBACK ViewError(voidpf opaque, voidpf stream) {
  View* view = (View*)opaque;
  return view->file.zerror_file(view->file.opaque, stream);
}

/* Where a zip64 archive begins: its end record lies just before the locator,
 * which gives the record's offset counted from the archive's start. 0 for a
 * classic archive, or when the layout is not the usual one. */
static ZPOS64_T Zip64ArchiveStart(const zlib_filefunc64_def* file, const void* name) {
  static unsigned char tail[kTailSize];
  voidpf stream = file->zopen64_file(file->opaque, name, ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
  if (stream == NULL) return 0;
  ZPOS64_T start = 0;
  if (file->zseek64_file(file->opaque, stream, 0, ZLIB_FILEFUNC_SEEK_END) == 0) {
    ZPOS64_T size = file->ztell64_file(file->opaque, stream);
    ZPOS64_T tailSize = size < (ZPOS64_T)kTailSize ? size : (ZPOS64_T)kTailSize;
    ZPOS64_T tailStart = size - tailSize;
    if (file->zseek64_file(file->opaque, stream, tailStart, ZLIB_FILEFUNC_SEEK_SET) == 0 &&
        file->zread_file(file->opaque, stream, tail, (uLong)tailSize) == tailSize) {
      for (long at = (long)tailSize - kEndRecordSize; at >= kZip64LocatorSize; --at) {
        if (LittleEndian(tail + at, 4) != kEndRecordSignature) continue;
        const unsigned char* locator = tail + at - kZip64LocatorSize;
        if (LittleEndian(locator, 4) != kZip64LocatorSignature) break;
        ZPOS64_T recordAt = tailStart + (ZPOS64_T)(at - kZip64LocatorSize) - kZip64EndRecordSize;
        ZPOS64_T recordOffset = LittleEndian(locator + 8, 8);
        unsigned char signature[4];
        if (recordAt >= recordOffset &&
            file->zseek64_file(file->opaque, stream, recordAt, ZLIB_FILEFUNC_SEEK_SET) == 0 &&
            file->zread_file(file->opaque, stream, signature, 4) == 4 &&
            LittleEndian(signature, 4) == kZip64EndRecordSignature) {
          start = recordAt - recordOffset;
        }
        break;
      }
    }
  }
  file->zclose_file(file->opaque, stream);
  return start;
}

unzFile OpenAppendedZip(const void* name, const zlib_filefunc64_def* files) {
  static View view;
  view.file = *files;
  view.start = Zip64ArchiveStart(&view.file, name);
  zlib_filefunc64_def through = {ViewOpen, ViewRead, ViewWrite, ViewTell, ViewSeek, ViewClose, ViewError, &view};
  return unzOpen2_64(name, &through);
}
