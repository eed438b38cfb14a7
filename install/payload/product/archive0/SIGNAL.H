/* SIGNAL.H -- VXR4 DEMO 1.0E C library */
#ifndef __SIGNAL_H__
#define __SIGNAL_H__

typedef int sig_atomic_t;
#define SIG_DFL ((void (*)(int))0)
#define SIG_IGN ((void (*)(int))1)
#define SIG_ERR ((void (*)(int))-1)
#define SIGINT  2
#define SIGILL  4
#define SIGFPE  8
#define SIGSEGV 11
#define SIGTERM 15
#define SIGABRT 22
void (*signal(int sig, void (*handler)(int)))(int);
int raise(int sig);

#endif
