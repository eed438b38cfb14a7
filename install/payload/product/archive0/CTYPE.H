/* CTYPE.H -- VXR4 DEMO 1.0E C library */
#ifndef __CTYPE_H__
#define __CTYPE_H__

int isalnum(int c);
int isalpha(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);

#endif
