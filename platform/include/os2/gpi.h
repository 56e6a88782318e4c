// Graphics regions: the visible region of a window as a list of rectangles.
#pragma once

#include "os2/types.h"

#define RECTDIR_LFRT_TOPBOT 1
#define RGN_ERROR 0
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3

typedef struct _RGNRECT {
    ULONG ircStart;
    ULONG crc;
    ULONG crcReturned;
    ULONG ulDirection;
} RGNRECT, *PRGNRECT;

SOM_API HRGN APIENTRY GpiCreateRegion(HPS ps, LONG count, PRECTL rects);
SOM_API BOOL APIENTRY GpiQueryRegionRects(HPS ps, HRGN region, PRECTL bound, PRGNRECT control,
                                          PRECTL rects);
SOM_API BOOL APIENTRY GpiDestroyRegion(HPS ps, HRGN region);
