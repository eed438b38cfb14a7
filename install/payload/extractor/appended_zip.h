/* Opening the ZIP archive appended to a program image. */
#pragma once

#include <minizip/unzip.h>

/* Opens the archive that ends the file `name`, read with `files`, whatever
 * lies before it and whichever of the classic or zip64 layouts it uses. Null
 * when there is none. */
unzFile OpenAppendedZip(const void* name, const zlib_filefunc64_def* files);
