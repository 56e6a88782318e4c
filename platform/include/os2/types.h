// Basic types, handles and message-parameter helpers of the stand-in desktop platform.
// Handles are 32-bit values; message parameters and results are pointer-sized so a pointer fits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "somnara/export.h"

#define APIENTRY

// Fixed width on purpose: `long` is 64 bits on 64-bit Linux, which would change record layouts.
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
// Four bytes wide, unlike C++ `bool`, so structures holding it differ in size.
typedef ULONG BOOL;
typedef ULONG APIRET;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Every handle type below is this same integer, so the compiler accepts an HWND where an HPS is
// due.
typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HMODULE;
typedef LHANDLE HPS;
typedef LHANDLE HRGN;
typedef LHANDLE HINI;
typedef LHANDLE HFILE;
typedef ULONG TID;
typedef HWND* PHWND;
typedef HFILE* PHFILE;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT(APIENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
// Sign-extends, so -1 survives the trip back through LONGFROMMP.
#define MPFROMLONG(l) ((MPARAM)(intptr_t)(LONG)(l))
// Zero-extends instead: -1 travels as 0xFFFF, and SHORT1FROMMP yields 65535 until cast to SHORT.
#define MPFROMSHORT(s) ((MPARAM)(intptr_t)(USHORT)(s))
// s1 takes the low half, s2 the high: (2, 3) gives 0x00030002. The USHORT casts stop a negative s1
// from overwriting s2.
#define MPFROM2SHORT(s1, s2)                                                                       \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define PVOIDFROMMP(mp) ((void*)(mp))
#define LONGFROMMP(mp) ((LONG)(intptr_t)(mp))
#define ULONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define MRFROMLONG(l) ((MRESULT)(intptr_t)(LONG)(l))
#define MRFROMP(p) ((MRESULT)(p))
#define LONGFROMMR(mr) ((LONG)(intptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((uintptr_t)(mr)) >> 16))
#define PVOIDFROMMR(mr) ((void*)(mr))

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

// Bottom precedes top, so positional initialisers run left, bottom, right, top.
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

// A palette entry: blue, green, red, options.
typedef struct _RGB2 {
    // Blue first: bytes 33 22 11 00 read as 0x00112233 on a little-endian machine.
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;
