// The video-blit library: 8-bit palette images scaled onto a window's visible rectangles.
#pragma once

#include "os2/types.h"

// Declares how a module gets palette images onto the screen. DiveOpen yields the instance handle
// that the other calls take, apart from DiveQueryCaps. An image buffer is allocated under that
// instance, filled between the begin and end access calls, and shown by DiveBlitImage with the
// geometry last given to DiveSetupBlitter. Results are status codes, so handles and addresses come
// back through pointer arguments.
typedef ULONG HDIVE;
typedef ULONG FOURCC;

// The first character lands in the lowest byte: 'L','U','T','8' gives 0x3854554C. Casting to BYTE
// before widening keeps a negative char from setting the higher bytes.
#define mmioFOURCC(a, b, c, d)                                                                     \
    ((FOURCC)(BYTE)(a) | ((FOURCC)(BYTE)(b) << 8) | ((FOURCC)(BYTE)(c) << 16) |                    \
     ((FOURCC)(BYTE)(d) << 24))
#define FOURCC_LUT8 mmioFOURCC('L', 'U', 'T', '8')

// A buffer number, used as the blit destination to mean the screen itself.
#define DIVE_BUFFER_SCREEN 0
#define DIVE_SUCCESS 0
#define DIVE_ERR_INVALID_INSTANCE 0x1001
#define DIVE_ERR_SOURCE_FORMAT 0x1002
#define DIVE_ERR_INVALID_BUFFER_NUMBER 0x1006
#define DIVE_ERR_INSUFFICIENT_LENGTH 0x1009
#define DIVE_ERR_NO_DIVE 0x100A
#define DIVE_ERR_INVALID_BLITTER_HANDLE 0x1008

typedef struct _DIVE_CAPS {
    ULONG ulStructLen;
    ULONG ulPlaneCount;
    BOOL fScreenDirect;
    BOOL fBankSwitched;
    ULONG ulDepth;
    ULONG ulHorizontalResolution;
    ULONG ulVerticalResolution;
    ULONG ulScanLineBytes;
    FOURCC fccColorEncoding;
    ULONG ulApertureSize;
    ULONG ulInputFormats;
    ULONG ulOutputFormats;
    ULONG ulFormatLength;
    PVOID pFormatData;
} DIVE_CAPS, *PDIVE_CAPS;

typedef struct _SETUP_BLITTER {
    ULONG ulStructLen;
    ULONG fInvert;
    FOURCC fccSrcColorFormat;
    ULONG ulSrcWidth;
    ULONG ulSrcHeight;
    ULONG ulSrcPosX;
    ULONG ulSrcPosY;
    ULONG ulDitherType;
    FOURCC fccDstColorFormat;
    ULONG ulDstWidth;
    ULONG ulDstHeight;
    // Target positions are signed, unlike the source ones, because a window can lie partly beyond
    // the left or bottom edge.
    LONG lDstPosX;
    LONG lDstPosY;
    LONG lScreenPosX;
    LONG lScreenPosY;
    ULONG ulNumDstRects;
    // Only a pointer is carried; the array behind it must hold at least ulNumDstRects rectangles.
    PRECTL pVisDstRects;
} SETUP_BLITTER, *PSETUP_BLITTER;

SOM_API ULONG APIENTRY DiveQueryCaps(PDIVE_CAPS caps, ULONG bufferType);
SOM_API ULONG APIENTRY DiveOpen(HDIVE* instance, BOOL nonScreen, PVOID frameBuffer);
SOM_API ULONG APIENTRY DiveClose(HDIVE instance);
SOM_API ULONG APIENTRY DiveAllocImageBuffer(HDIVE instance, PULONG buffer, FOURCC format,
                                            ULONG width, ULONG height, ULONG lineBytes,
                                            PBYTE memory);
SOM_API ULONG APIENTRY DiveFreeImageBuffer(HDIVE instance, ULONG buffer);
// lineBytes receives the distance between rows, which can exceed the image width, so step rows by
// it.
SOM_API ULONG APIENTRY DiveBeginImageBufferAccess(HDIVE instance, ULONG buffer, PBYTE* address,
                                                  PULONG lineBytes, PULONG lines);
SOM_API ULONG APIENTRY DiveEndImageBufferAccess(HDIVE instance, ULONG buffer);
SOM_API ULONG APIENTRY DiveSetupBlitter(HDIVE instance, PSETUP_BLITTER setup);
SOM_API ULONG APIENTRY DiveBlitImage(HDIVE instance, ULONG source, ULONG destination);
SOM_API ULONG APIENTRY DiveSetSourcePalette(HDIVE instance, ULONG first, ULONG count,
                                            PBYTE entries);
SOM_API ULONG APIENTRY DiveSetDestinationPalette(HDIVE instance, ULONG first, ULONG count,
                                                 PBYTE entries);
