/* TIME.H -- VXR4 DEMO 1.0E C library */
#ifndef __TIME_H__
#define __TIME_H__

#ifndef __VXR_SIZE_T
#define __VXR_SIZE_T
typedef unsigned int size_t;
#endif
#ifndef NULL
#define NULL ((void *)0)
#endif
#define CLOCKS_PER_SEC 1000
typedef long time_t;
typedef long clock_t;

struct tm {
  int tm_sec, tm_min, tm_hour;
  int tm_mday, tm_mon, tm_year;
  int tm_wday, tm_yday, tm_isdst;
};

clock_t clock(void);
time_t time(time_t *t);
double difftime(time_t end, time_t start);
struct tm *localtime(const time_t *t);
char *asctime(const struct tm *t);
size_t strftime(char *s, size_t n, const char *format, const struct tm *t);

#endif
