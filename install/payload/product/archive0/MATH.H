/* MATH.H -- VXR4 DEMO 1.0E C library */
#ifndef __MATH_H__
#define __MATH_H__

#define HUGE_VAL __vxr_huge_val()
double __vxr_huge_val(void);

double sin(double x);
double cos(double x);
double tan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
double sqrt(double x);
double ceil(double x);
double floor(double x);
double fabs(double x);
double fmod(double x, double y);

#endif
