// Resources a module carries and the platform finds through the module's handle: its string table
// and its dialog templates. A module registers them when it is loaded into a process.
#pragma once

#include "os2/types.h"

// Control kinds of a dialog template. The first control of a template is its frame.
#define DLGK_FRAME 1
#define DLGK_PUSHBUTTON 2
#define DLGK_CHECKBOX 3    // automatic check box
#define DLGK_RADIOBUTTON 4 // automatic radio button
#define DLGK_SLIDER 5      // horizontal slider
#define DLGK_SPINBUTTON 6
#define DLGK_ENTRYFIELD 7
#define DLGK_DROPDOWNLIST 8 // combination box without typing
#define DLGK_TEXT 9         // static text; alignment from DT_* in style
#define DLGK_FILLEDRECT 10  // static rectangle filled with its foreground colour
#define DLGK_GROUPBOX 11
#define DLGK_FRAMERECT 12 // static rectangle outline in its foreground colour

// Kind-specific style bits (combined with the WS_* bits of win.h).
#define BS_DEFAULT 0x0400u          // push button: the default button (Enter)
#define SLS_SNAPTOINCREMENT 0x0008u // slider: the arm snaps to increments
#define SLS_RIBBONSTRIP 0x0400u     // slider: the ribbon is filled up to the arm
#define SPBS_MASTER 0x0010u
#define SPBS_NUMERICONLY 0x0004u
#define SPBS_FASTSPIN 0x0100u
#define SPBS_JUSTLEFT 0x0008u
#define ES_MARGIN 0x0008u // entry field: a margin inside its border
#define ES_AUTOSCROLL 0x0004u
#define ES_CENTER 0x0001u    // entry field: centred text
#define FCS_TITLEBAR 0x0001u // frame flags (style of the frame control)
#define FCS_SYSMENU 0x0002u
#define FCS_DLGBORDER 0x0200u

typedef struct _DLGCONTROL {
    ULONG kind; // DLGK_*
    ULONG id;   // 0 or DID_ERROR-free value; controls without an id use 0xFFFF
    PCSZ text;  // may contain '~' before the mnemonic letter
    SHORT x, y; // dialog units, origin bottom left of the dialog
    SHORT cx, cy;
    ULONG style;  // WS_* and kind-specific bits; text alignment DT_*
    LONG data[4]; // slider: scale 1 increments, scale 1 spacing, scale 2 increments, scale 2
                  // spacing
    LONG color;   // text: foreground colour; slider: ribbon colour (0x00RRGGBB + 1, 0 = default)
} DLGCONTROL;

typedef struct _DLGTEMPLATE {
    ULONG id;
    ULONG count;
    const DLGCONTROL* controls; // controls[0] is the frame
} DLGTEMPLATE;

typedef struct _STRINGRES {
    ULONG id;
    PCSZ text;
} STRINGRES;

typedef struct _MODULERESOURCES {
    const STRINGRES* strings;
    ULONG stringCount;
    const DLGTEMPLATE* const* dialogs;
    ULONG dialogCount;
} MODULERESOURCES;

// Called by a module when it is loaded into the process: returns its module handle.
SOM_API HMODULE APIENTRY SomRegisterModule(const MODULERESOURCES* resources);
SOM_API void APIENTRY SomUnregisterModule(HMODULE module);
SOM_API const MODULERESOURCES* APIENTRY SomQueryModuleResources(HMODULE module);
