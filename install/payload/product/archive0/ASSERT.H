/* ASSERT.H -- VXR4 DEMO 1.0E C library */
#ifndef __ASSERT_H__
#define __ASSERT_H__

#ifdef NDEBUG
#define assert(e) ((void)0)
#else
void __vxr_assert(const char *expr, const char *file, int line);
#define assert(e) ((e) ? (void)0 : __vxr_assert(#e, __FILE__, __LINE__))
#endif

#endif
