// The colour picker: three sliders and three spin buttons for red, green and blue, and a preview.
// The sliders hold the channel values; a slider that settles fills the spin buttons and the
// preview, a spin button that loses the focus sets the sliders. Only OK writes the caller's colour.
#include "framework/dialog_template.h"
#include "framework/dialogs.h"

namespace somnara::framework {

namespace {

// The template and ColorDlgProc meet only through these ids: each control is created under one and
// is then set, read or recognised in notifications by the same one.
enum : ULONG {
    kRedSlider = 31101,
    kGreenSlider = 31102,
    kBlueSlider = 31103,
    kRedSpin = 31104,
    kGreenSpin = 31105,
    kBlueSpin = 31106,
    kPreview = 31107,
    kOk = 31108,
    kCancel = 31109,
};

using namespace dlg;

// Dialog coordinates grow upwards from the bottom left, so the red row at 64 stands above the blue
// one at 34, and the buttons at 6 lie along the bottom.
const DLGCONTROL kControls[] = {
    Frame(kColorDialogId, "Color", 17, -11, 325, 90),
    GroupBox("Color", 3, 29, 269, 57),
    GroupBox("Preview", 277, 29, 45, 57),
    Text("~Red", 9, 64, 25, 11, DT_LEFT | DT_VCENTER, Rgb(0xFF0000)),
    Slider(kRedSlider, 39, 65, 180, 9, SLS_RIBBONSTRIP | SLS_SNAPTOINCREMENT, 256, 0, 10, 9,
           Rgb(0xFF0000)),
    SpinButton(kRedSpin, 228, 64, 38, 12,
               SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN | SPBS_JUSTLEFT),
    Text("~Green", 9, 49, 25, 11, DT_LEFT | DT_VCENTER, Rgb(0x00C000)),
    Slider(kGreenSlider, 39, 49, 180, 11, SLS_RIBBONSTRIP, 256, 0, 10, 9, Rgb(0x00C000)),
    SpinButton(kGreenSpin, 228, 50, 38, 12,
               SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN | SPBS_JUSTLEFT),
    Text("~Blue", 9, 34, 25, 11, DT_LEFT | DT_VCENTER, Rgb(0x0000FF)),
    Slider(kBlueSlider, 39, 34, 180, 11, SLS_RIBBONSTRIP, 256, 0, 10, 9, Rgb(0x0000FF)),
    SpinButton(kBlueSpin, 228, 35, 38, 12,
               SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN | SPBS_JUSTLEFT),
    FilledRect(kPreview, 283, 34, 33, 41),
    DefaultButton(kOk, "~OK", 229, 6, 40, 14),
    PushButton(kCancel, "~Cancel", 277, 6, 40, 14),
};

void SetPreview(HWND dialog, BYTE red, BYTE green, BYTE blue) {
    // ColorValue starts with blue, so the arguments go in reversed: red 255, green 128, blue 0
    // becomes {0, 128, 255}.
    ColorValue color{blue, green, red};
    WinSetPresParam(WinWindowFromID(dialog, kPreview), PP_FOREGROUNDCOLOR, sizeof color, &color);
}

// A slider settled: the spin buttons and the preview follow the three sliders.
void SlidersToSpins(HWND dialog) {
    BYTE red = (BYTE)QuerySliderArm(dialog, kRedSlider);
    BYTE green = (BYTE)QuerySliderArm(dialog, kGreenSlider);
    BYTE blue = (BYTE)QuerySliderArm(dialog, kBlueSlider);
    // Setting a spin button does not lead back here, since ColorDlgProc acts on spin buttons only
    // when they lose the focus.
    WinSendDlgItemMsg(dialog, kRedSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(red), nullptr);
    WinSendDlgItemMsg(dialog, kGreenSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(green), nullptr);
    WinSendDlgItemMsg(dialog, kBlueSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(blue), nullptr);
    SetPreview(dialog, red, green, blue);
}

BYTE SpinValue(HWND dialog, ULONG spin) {
    // Stays 0 if the query stores nothing.
    LONG value = 0;
    // The zero buffer length asks for the value as a number in a LONG instead of as text. The
    // limits set in WM_INITDLG keep it within 0 to 255, so the cast to BYTE loses nothing.
    WinSendDlgItemMsg(dialog, spin, SPBM_QUERYVALUE, MPFROMP(&value),
                      MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    return (BYTE)value;
}

// A spin button lost the focus: the sliders and the preview follow the three spin buttons.
void SpinsToSliders(HWND dialog) {
    // All three are read before a slider moves. If moving the red one brought an SLN_CHANGE at
    // once, SlidersToSpins would put the old green and blue back into their spin buttons, and a
    // newly typed green would be lost.
    BYTE red = SpinValue(dialog, kRedSpin);
    BYTE green = SpinValue(dialog, kGreenSpin);
    BYTE blue = SpinValue(dialog, kBlueSpin);
    SetSliderArm(dialog, kRedSlider, red);
    SetSliderArm(dialog, kGreenSlider, green);
    SetSliderArm(dialog, kBlueSlider, blue);
    SetPreview(dialog, red, green, blue);
}

// The caller's colour, not a copy; null until WM_INITDLG has stored it.
ColorValue* EditedColor(HWND dialog) {
    return static_cast<ColorValue*>(WinQueryWindowPtr(dialog, QWL_USER));
}

MRESULT APIENTRY ColorDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        auto* color = static_cast<ColorValue*>(PVOIDFROMMP(mp2));
        // The limits come before the slider positions, so that a value passed on by SlidersToSpins
        // already finds its range in place.
        for (ULONG spin : {kRedSpin, kGreenSpin, kBlueSpin})
            WinSendDlgItemMsg(dialog, spin, SPBM_SETLIMITS, MPFROMLONG(255), MPFROMLONG(0));
        WinSetWindowPtr(dialog, QWL_USER, color);
        // Only the sliders are set from the colour here; the spin buttons get their numbers
        // through SlidersToSpins, on SLN_CHANGE.
        SetSliderArm(dialog, kRedSlider, color->red);
        SetSliderArm(dialog, kGreenSlider, color->green);
        SetSliderArm(dialog, kBlueSlider, color->blue);
        return MRFROMLONG(0);
    }
    case WM_CONTROL: {
        ULONG id = SHORT1FROMMP(mp1);
        ULONG code = SHORT2FROMMP(mp1);
        if ((id == kRedSlider || id == kGreenSlider || id == kBlueSlider) && code == SLN_CHANGE)
            SlidersToSpins(dialog);
        else if ((id == kRedSpin || id == kGreenSpin || id == kBlueSpin) && code == SPBN_KILLFOCUS)
            SpinsToSliders(dialog);
        return MRFROMLONG(0);
    }
    case WM_COMMAND: {
        const ULONG button = SHORT1FROMMP(mp1);
        if (button == kOk) {
            // The sliders are read, not the spin buttons, so a typed number counts only once
            // SpinsToSliders has carried it over. This happens before CloseOnOkOrCancel may end
            // the dialog; Cancel skips it and leaves the caller's colour as it was.
            ColorValue* color = EditedColor(dialog);
            color->red = (BYTE)QuerySliderArm(dialog, kRedSlider);
            color->green = (BYTE)QuerySliderArm(dialog, kGreenSlider);
            color->blue = (BYTE)QuerySliderArm(dialog, kBlueSlider);
        }
        if (CloseOnOkOrCancel(dialog, button, kOk, kCancel)) return MRFROMLONG(0);
        break;
    }
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

const DLGTEMPLATE kColorDialogTemplate = dlg::Template(kColorDialogId, kControls);

// The colour must not be null, as WM_INITDLG reads it unchecked. WinDlgBox returns only after the
// dialog is dismissed, so a local variable of the caller lives long enough.
ULONG RunColorDialog(HMODULE module, HWND parent, HWND owner, ColorValue* color) {
    return WinDlgBox(parent, owner, ColorDlgProc, module, kColorDialogId, color);
}

} // namespace somnara::framework
