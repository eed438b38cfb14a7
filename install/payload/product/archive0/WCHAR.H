/* WCHAR.H -- VXR4 DEMO 1.0E C library */
#ifndef __WCHAR_H__
#define __WCHAR_H__

#ifndef __VXR_SIZE_T
#define __VXR_SIZE_T
typedef unsigned int size_t;
#endif
#ifndef NULL
#define NULL ((void *)0)
#endif
typedef unsigned short wchar_t;
typedef unsigned short wint_t;
#define WEOF ((wint_t)0xFFFF)

size_t wcslen(const wchar_t *s);
wchar_t *wcscpy(wchar_t *to, const wchar_t *from);
int wcscmp(const wchar_t *a, const wchar_t *b);

#endif
