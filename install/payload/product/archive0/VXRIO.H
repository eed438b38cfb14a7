/* VXRIO.H -- VXR4 DEMO 1.0E C library */
#ifndef __VXRIO_H__
#define __VXRIO_H__

#define VXR_BLACK  0
#define VXR_BLUE   1
#define VXR_GREEN  2
#define VXR_RED    4
#define VXR_WHITE  7

void vxr_color(int foreground, int background);
void vxr_gotoxy(int column, int row);
void vxr_clear(void);
int vxr_key(void);

#endif
