/* SETJMP.H -- VXR4 DEMO 1.0E C library */
#ifndef __SETJMP_H__
#define __SETJMP_H__

typedef int jmp_buf[8];
int setjmp(jmp_buf env);
void longjmp(jmp_buf env, int value);

#endif
