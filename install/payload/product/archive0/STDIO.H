/* STDIO.H -- VXR4 DEMO 1.0E C library */
#ifndef __STDIO_H__
#define __STDIO_H__

#ifndef __VXR_SIZE_T
#define __VXR_SIZE_T
typedef unsigned int size_t;
#endif
#ifndef NULL
#define NULL ((void *)0)
#endif
#define EOF      (-1)
#define BUFSIZ   512
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

typedef struct __vxr_file FILE;
typedef long fpos_t;
extern FILE *stdin, *stdout, *stderr;

FILE *fopen(const char *name, const char *mode);
int fclose(FILE *f);
int fflush(FILE *f);
size_t fread(void *p, size_t size, size_t n, FILE *f);
size_t fwrite(const void *p, size_t size, size_t n, FILE *f);
int fgetc(FILE *f);
int fputc(int c, FILE *f);
char *fgets(char *s, int n, FILE *f);
int fputs(const char *s, FILE *f);
int fseek(FILE *f, long offset, int origin);
long ftell(FILE *f);
int printf(const char *format, ...);
int fprintf(FILE *f, const char *format, ...);
int sprintf(char *s, const char *format, ...);
int scanf(const char *format, ...);
int sscanf(const char *s, const char *format, ...);
int getchar(void);
int putchar(int c);
int puts(const char *s);
int remove(const char *name);
int rename(const char *from, const char *to);

#endif
