/* STDLIB.H -- VXR4 DEMO 1.0E C library */
#ifndef __STDLIB_H__
#define __STDLIB_H__

#ifndef __VXR_SIZE_T
#define __VXR_SIZE_T
typedef unsigned int size_t;
#endif
#ifndef NULL
#define NULL ((void *)0)
#endif
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX     32767

void *malloc(size_t size);
void *calloc(size_t n, size_t size);
void *realloc(void *p, size_t size);
void free(void *p);
int atoi(const char *s);
long atol(const char *s);
double atof(const char *s);
long strtol(const char *s, char **end, int base);
int rand(void);
void srand(unsigned seed);
void exit(int status);
void abort(void);
char *getenv(const char *name);
int system(const char *command);
void qsort(void *base, size_t n, size_t size, int (*compare)(const void *, const void *));
int abs(int n);

#endif
