/* ISO646.H -- VXR4 DEMO 1.0E C library */
#ifndef __ISO646_H__
#define __ISO646_H__

#define and    &&
#define and_eq &=
#define bitand &
#define bitor  |
#define compl  ~
#define not    !
#define not_eq !=
#define or     ||
#define or_eq  |=
#define xor    ^
#define xor_eq ^=

#endif
