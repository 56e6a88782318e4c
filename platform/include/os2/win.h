// Windows, message queues, painting, dialogs and controls of the stand-in desktop platform.
// Coordinates have their origin at the bottom left of the desktop, y upwards.
#pragma once

#include "os2/types.h"

// ---- Special window handles and system values ----
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
// HWND_TOP and HWND_BOTTOM stand in for a sibling window in the insertBehind arguments.
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define SV_CXSCREEN 20
#define SV_CYSCREEN 21

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5

// For a pointer use WinSetWindowPtr and WinQueryWindowPtr with this index; the ULONG calls carry
// just 32 bits.
#define QWL_USER 0
#define QWL_STYLE (-2)

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// ---- Window styles and frame creation flags ----
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_SYNCPAINT 0x02000000u
// The WS_* bits here start at 0x00010000, which leaves the low 16 bits free for kind-specific
// control styles and DT_* flags in the same word.
#define WS_TABSTOP 0x00020000u
#define WS_GROUP 0x00010000u

#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_SIZEBORDER 0x00000008u
#define FCF_DLGBORDER 0x00000200u
#define FCF_NOBYTEALIGN 0x00001000u

// ---- WinSetWindowPos flags ----
#define SWP_SIZE 0x0001u
// The flags select which arguments of WinSetWindowPos count: SWP_SIZE | SWP_MOVE (0x0003) applies
// position and size but leaves the stacking order alone.
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_ACTIVATE 0x0080u
#define SWP_DEACTIVATE 0x0100u
#define SWP_MINIMIZE 0x0400u

// The order is cy, cx, y, x, the reverse of the WinSetWindowPos arguments, so fill it by field
// name; a positional initialiser in argument order would swap the values.
typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
} SWP, *PSWP;

// ---- Messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_PAINT 0x0023
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_INITDLG 0x003B
#define WM_UPDATEFRAME 0x0042
#define WM_PRESPARAMCHANGED 0x0058
#define WM_REALIZEPALETTE 0x0059
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_CHAR 0x007A
#define WM_VRNDISABLED 0x007E
#define WM_VRNENABLED 0x007F
// Start of the range for a program's own messages; the window and control messages in this header
// have lower numbers.
#define WM_USER 0x1000

// WM_CHAR flags (low word of mp1) and virtual keys (high word of mp2); the character is the low
// word of mp2.
#define KC_CHAR 0x0001u
// These are bits that occur together, so test them with a mask: releasing a virtual key carries at
// least 0x0042.
#define KC_VIRTUALKEY 0x0002u
#define KC_SHIFT 0x0008u
#define KC_CTRL 0x0010u
#define KC_ALT 0x0020u
// Releases arrive as WM_CHAR too. A handler that does not test this bit acts twice on one
// keystroke.
#define KC_KEYUP 0x0040u
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
// Shift+Tab has its own code, so testing for VK_TAB alone misses backward movement.
#define VK_NEWLINE 0x08
#define VK_ESC 0x0F
#define VK_SPACE 0x10
// The keypad key; the main Enter key sends VK_NEWLINE, so code reacting to Enter has to accept
// both.
#define VK_ENTER 0x1E
#define VK_LEFT 0x14
#define VK_UP 0x15
#define VK_RIGHT 0x16
#define VK_DOWN 0x17
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x18
#define VK_DELETE 0x1B

// WM_SYSCOMMAND commands (low word of mp1).
#define SC_CLOSE 0x8004

// WM_COMMAND sources (low word of mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_OTHER 0

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
} QMSG, *PQMSG;

// ---- Anchor blocks, queues, classes, windows ----
SOM_API HAB APIENTRY WinInitialize(ULONG options);
// Teardown mirrors setup: destroy the windows, then the message queue, then terminate the anchor
// block the queue was created on.
SOM_API BOOL APIENTRY WinTerminate(HAB hab);
SOM_API HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG queueSize);
SOM_API BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
SOM_API BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG style,
                                       ULONG windowWords);
SOM_API HWND APIENTRY WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x,
                                      LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind,
                                      ULONG id, PVOID ctlData, PVOID presParams);
// Returns the frame window and stores the client window through the last argument. createFlags is
// a pointer, so the FCF_* bits need a variable.
SOM_API HWND APIENTRY WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG createFlags,
                                         PCSZ clientClass, PCSZ title, ULONG clientStyle,
                                         HMODULE resource, ULONG id, PHWND client);
SOM_API BOOL APIENTRY WinDestroyWindow(HWND hwnd);
SOM_API BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx,
                                      LONG cy, ULONG fl);
SOM_API BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP swp);
SOM_API HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
// Converts the points in place. A RECTL has the layout of two POINTL values, so a rectangle can be
// mapped with a cast and a count of 2.
SOM_API BOOL APIENTRY WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count);
SOM_API LONG APIENTRY WinQuerySysValue(HWND desktop, LONG index);
SOM_API BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL rect);
SOM_API BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL show);
SOM_API BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
SOM_API BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
SOM_API BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL enable);
SOM_API BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
SOM_API BOOL APIENTRY WinSetFocus(HWND desktop, HWND hwnd);
SOM_API HWND APIENTRY WinQueryFocus(HWND desktop);
SOM_API BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ text);
SOM_API LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG bufferLength, PCHAR buffer);
SOM_API BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
SOM_API ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
SOM_API BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG length, PVOID value);
// A pointer-sized window word: QWL_USER of a dialog holds a pointer on this 64-bit platform.
SOM_API BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID pointer);
SOM_API PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
// Copies the first of the two parameters the window has (0 skips one) into buffer; returns its
// length (0: neither is set) and which one it was in *foundId.
SOM_API ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG foundId,
                                         ULONG bufferLength, PVOID buffer, ULONG options);
SOM_API LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
SOM_API BOOL APIENTRY WinAlarm(HWND desktop, ULONG style);

// ---- Messages and the loop ----
SOM_API BOOL APIENTRY WinGetMsg(HAB hab, PQMSG qmsg, HWND filter, ULONG first, ULONG last);
SOM_API BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG qmsg, HWND filter, ULONG first, ULONG last,
                                 ULONG remove);
// Hands the message to its window's procedure. The usual loop runs until WinGetMsg returns FALSE,
// which it does for WM_QUIT.
SOM_API MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG qmsg);
// Queues the message and returns before it is handled, so anything mp1 or mp2 points to must
// outlive the caller's scope.
SOM_API BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns after the window procedure has handled the message, so pointers to locals are fine as
// parameters and the result is available.
SOM_API MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
SOM_API MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
#define PM_REMOVE 1
// Leaves the message queued, so the next peek or get finds it again.
#define PM_NOREMOVE 0

// ---- Painting ----
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_GREEN 4
// DT_LEFT and DT_TOP are both zero: they are what applies when no other alignment bit is set, and
// a mask cannot detect them. Centring both ways is DT_CENTER | DT_VCENTER, 0x0500.
#define DT_LEFT 0x0000u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_WORDBREAK 0x4000u
#define DT_ERASERECT 0x8000u

// Must be paired with WinEndPaint. It also validates the update region; a WM_PAINT handler that
// skips it keeps receiving the message.
SOM_API HPS APIENTRY WinBeginPaint(HWND hwnd, HPS ps, PRECTL update);
SOM_API BOOL APIENTRY WinEndPaint(HPS ps);
SOM_API BOOL APIENTRY WinFillRect(HPS ps, PRECTL rect, LONG color);
SOM_API LONG APIENTRY WinDrawText(HPS ps, LONG length, PCSZ text, PRECTL rect, LONG foreground,
                                  LONG background, ULONG flags);
SOM_API BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL rect, BOOL children);
// For drawing outside WM_PAINT; give the handle back with WinReleasePS, not WinEndPaint.
SOM_API HPS APIENTRY WinGetPS(HWND hwnd);
SOM_API BOOL APIENTRY WinReleasePS(HPS ps);

// ---- Visible regions ----
SOM_API BOOL APIENTRY WinSetVisibleRegionNotify(HWND hwnd, BOOL enable);
// Fills a region the caller has already created and returns its kind, one of the RGN_* values in
// gpi.h. GpiQueryRegionRects then lists the rectangles.
SOM_API LONG APIENTRY WinQueryVisibleRegion(HWND hwnd, HRGN region);

// ---- Resources ----
SOM_API LONG APIENTRY WinLoadString(HAB hab, HMODULE module, ULONG id, LONG bufferLength,
                                    PSZ buffer);

// ---- Dialogs ----
#define DID_OK 1
#define DID_CANCEL 2
// Compare the ULONG from WinDlgBox with this constant, not with -1, which would convert to
// 0xFFFFFFFF and not match.
#define DID_ERROR 0xFFFF
#define MB_OK 0x0000u
#define MBID_OK 1
#define MBID_CANCEL 2

// Runs the dialog modally and returns the result passed to WinDismissDlg. createParams reaches the
// dialog procedure in mp2 of WM_INITDLG.
SOM_API ULONG APIENTRY WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module,
                                 ULONG id, PVOID createParams);
SOM_API BOOL APIENTRY WinDismissDlg(HWND dialog, ULONG result);
// Dialog procedures pass unhandled messages here, not to WinDefWindowProc, which lacks the dialog
// keyboard and dismissal behaviour.
SOM_API MRESULT APIENTRY WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
SOM_API HWND APIENTRY WinWindowFromID(HWND parent, ULONG id);
// Short for WinSendMsg to the window that WinWindowFromID finds.
SOM_API MRESULT APIENTRY WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1,
                                           MPARAM mp2);
SOM_API BOOL APIENTRY WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
SOM_API ULONG APIENTRY WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, PSZ buffer);
SOM_API BOOL APIENTRY WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL signedValue);
SOM_API ULONG APIENTRY WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id,
                                     ULONG style);

// ---- Presentation parameters ----
#define PP_FOREGROUNDCOLOR 1
#define PP_BACKGROUNDCOLOR 3

// ---- Buttons ----
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
// Arrives in the high word of WM_CONTROL's mp1, with the control id in the low word. EN_SETFOCUS,
// CBN_EFCHANGE and SLN_CHANGE are also 1, so check the id before the code.
#define BN_CLICKED 1

// ---- Entry fields ----
#define EM_SETTEXTLIMIT 0x0143
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

// ---- List boxes and drop-down lists ----
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_QUERYITEMTEXT 0x0168
#define LIT_END (-1)
#define LIT_FIRST (-3)
// The same value as LIT_END: there it is an insert position, here a query result meaning no
// selection. SHORT1FROMMR turns it into 65535, so cast to SHORT before comparing.
#define LIT_NONE (-1)
#define CBN_EFCHANGE 1
#define CBN_LBSELECT 3

// ---- Sliders ----
#define SLM_QUERYSLIDERINFO 0x0369
#define SLM_SETSCALETEXT 0x036B
#define SLM_SETSLIDERINFO 0x036C
#define SLM_SETTICKSIZE 0x036D
#define SMA_SCALE1 0x0001
#define SMA_SCALE2 0x0002
// Takes the place of a tick number to size every tick at once.
#define SMA_SETALLTICKS 0xFFFF
#define SMA_SLIDERARMPOSITION 0x0001
#define SMA_RANGEVALUE 0x0000
// Chooses increments over pixels. It goes in the high word beside SMA_SLIDERARMPOSITION in the low
// one; both are 1, so their positions tell them apart.
#define SMA_INCREMENTVALUE 0x0001
#define SLN_CHANGE 1
// Sent while the arm is being dragged; SLN_CHANGE reports the new position, so a live preview
// needs both.
#define SLN_SLIDERTRACK 2
#define SLN_SETFOCUS 3
#define SLN_KILLFOCUS 4

// ---- Spin buttons ----
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_QUERYVALUE 0x0205
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3
// From here on these are notification codes inside WM_CONTROL, although their numbers continue
// those of the SPBM_* messages.
#define SPBN_UPARROW 0x20A
#define SPBN_DOWNARROW 0x20B
#define SPBN_ENDSPIN 0x20C
#define SPBN_CHANGE 0x20D
#define SPBN_SETFOCUS 0x20E
#define SPBN_KILLFOCUS 0x20F
