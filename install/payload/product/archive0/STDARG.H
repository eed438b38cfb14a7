/* STDARG.H -- VXR4 DEMO 1.0E C library */
#ifndef __STDARG_H__
#define __STDARG_H__

typedef char *va_list;
#define __vxr_slot(t) ((sizeof(t) + 3) & ~3)
#define va_start(ap, last) ((ap) = (char *)&(last) + __vxr_slot(last))
#define va_arg(ap, t) (*(t *)(((ap) += __vxr_slot(t)) - __vxr_slot(t)))
#define va_end(ap) ((void)0)

#endif
