/* ERRNO.H -- VXR4 DEMO 1.0E C library */
#ifndef __ERRNO_H__
#define __ERRNO_H__

extern int errno;
#define EDOM   33
#define ERANGE 34
#define EILSEQ 42

#endif
