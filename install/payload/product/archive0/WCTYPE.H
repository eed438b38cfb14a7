/* WCTYPE.H -- VXR4 DEMO 1.0E C library */
#ifndef __WCTYPE_H__
#define __WCTYPE_H__

typedef unsigned short wint_t;
int iswalpha(wint_t c);
int iswdigit(wint_t c);
int iswspace(wint_t c);
wint_t towlower(wint_t c);
wint_t towupper(wint_t c);

#endif
