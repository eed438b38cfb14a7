/* VXR4.H -- VXR4 DEMO 1.0E C library */
#ifndef __VXR4_H__
#define __VXR4_H__

#define __VXR4__        0x010E
#define __VXR4_EDITION  "DEMO"
#define __VXR4_VERSION  "VXR4 DEMO 1.0E"
#define __VXR4_MAXLINES 2000

#endif
