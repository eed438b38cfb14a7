/* LOCALE.H -- VXR4 DEMO 1.0E C library */
#ifndef __LOCALE_H__
#define __LOCALE_H__

#ifndef NULL
#define NULL ((void *)0)
#endif
#define LC_ALL      0
#define LC_COLLATE  1
#define LC_CTYPE    2
#define LC_MONETARY 3
#define LC_NUMERIC  4
#define LC_TIME     5

struct lconv {
  char *decimal_point;
  char *thousands_sep;
  char *grouping;
};

char *setlocale(int category, const char *locale);
struct lconv *localeconv(void);

#endif
