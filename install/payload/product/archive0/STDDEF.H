/* STDDEF.H -- VXR4 DEMO 1.0E C library */
#ifndef __STDDEF_H__
#define __STDDEF_H__

#ifndef __VXR_SIZE_T
#define __VXR_SIZE_T
typedef unsigned int size_t;
#endif
#ifndef NULL
#define NULL ((void *)0)
#endif
typedef int ptrdiff_t;
typedef unsigned short wchar_t;
#define offsetof(type, member) ((size_t)&((type *)0)->member)

#endif
