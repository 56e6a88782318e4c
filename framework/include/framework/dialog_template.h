// Builders for the dialog templates the modules carry: one line per control, in dialog units with
// the origin at the bottom left, as the platform's dialog manager lays them out.
#pragma once

#include <cstddef>

#include "os2/all.h"

namespace somnara::framework::dlg {

// Constexpr builders that turn a dialog description into constant data. Each control function adds
// the style bits its kind needs and passes its arguments to Make, which fills one DLGCONTROL. An
// array of those goes to Template, and Resources joins the templates with the strings into the
// block a ModuleDefinition points to. The last two store the addresses of the arrays they are
// given, so those arrays must live as long as the result.
inline constexpr ULONG kNoId = 0xFFFF;
inline constexpr ULONG kDialogFrame = FCS_TITLEBAR | FCS_SYSMENU | FCS_DLGBORDER;
// A colour for a template: 0x00RRGGBB (the template stores it plus one, 0 meaning the default).
constexpr LONG Rgb(ULONG rgb) {
    // The offset keeps black apart from "no colour given": Rgb(0) yields 1, while a plain 0
    // selects the default.
    return (LONG)rgb + 1;
}

// d0 to d3 hold data whose meaning depends on the kind; of the builders here only Slider sets
// them. color must already be encoded by Rgb, or be 0.
constexpr DLGCONTROL Make(ULONG kind, ULONG id, PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                          ULONG style, LONG d0 = 0, LONG d1 = 0, LONG d2 = 0, LONG d3 = 0,
                          LONG color = 0) {
    return DLGCONTROL{kind, id, text, x, y, cx, cy, style, {d0, d1, d2, d3}, color};
}

constexpr DLGCONTROL Frame(ULONG id, PCSZ caption, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return Make(DLGK_FRAME, id, caption, x, y, cx, cy, kDialogFrame);
}
constexpr DLGCONTROL PushButton(ULONG id, PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                ULONG style = 0) {
    return Make(DLGK_PUSHBUTTON, id, text, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style);
}
constexpr DLGCONTROL DefaultButton(ULONG id, PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                   ULONG style = 0) {
    // Going through PushButton keeps the visible and tab stop bits the same for both sorts of
    // button.
    return PushButton(id, text, x, y, cx, cy, BS_DEFAULT | style);
}
constexpr DLGCONTROL CheckBox(ULONG id, PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                              ULONG style = 0) {
    return Make(DLGK_CHECKBOX, id, text, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style);
}
constexpr DLGCONTROL RadioButton(ULONG id, PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                 ULONG style = 0) {
    // No tab stop is added, unlike for a check box; a caller that wants one passes WS_TABSTOP in
    // style.
    return Make(DLGK_RADIOBUTTON, id, text, x, y, cx, cy, WS_VISIBLE | style);
}
// Static text; `align` takes DT_* (left and top by default).
constexpr DLGCONTROL Text(PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG align = 0,
                          LONG color = 0, ULONG id = kNoId, ULONG style = 0) {
    // The four zeros only fill d0 to d3 so that color lands in its own slot.
    return Make(DLGK_TEXT, id, text, x, y, cx, cy, WS_VISIBLE | align | style, 0, 0, 0, 0, color);
}
constexpr DLGCONTROL GroupBox(PCSZ text, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style = 0) {
    return Make(DLGK_GROUPBOX, kNoId, text, x, y, cx, cy, WS_VISIBLE | style);
}
constexpr DLGCONTROL FilledRect(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style = 0) {
    return Make(DLGK_FILLEDRECT, id, nullptr, x, y, cx, cy, WS_VISIBLE | style);
}
constexpr DLGCONTROL FrameRect(SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return Make(DLGK_FRAMERECT, kNoId, nullptr, x, y, cx, cy, WS_VISIBLE);
}
// increments counts positions, not the highest value: a range of 0 to 10 needs 11. ribbonColor
// travels in the control's colour slot, so it takes an Rgb value.
constexpr DLGCONTROL Slider(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style,
                            LONG increments, LONG spacing = 0, LONG increments2 = 0,
                            LONG spacing2 = 0, LONG ribbonColor = 0) {
    return Make(DLGK_SLIDER, id, nullptr, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style, increments,
                spacing, increments2, spacing2, ribbonColor);
}
constexpr DLGCONTROL SpinButton(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style) {
    return Make(DLGK_SPINBUTTON, id, nullptr, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style);
}
constexpr DLGCONTROL EntryField(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style = 0) {
    return Make(DLGK_ENTRYFIELD, id, nullptr, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style);
}
constexpr DLGCONTROL DropDownList(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy, ULONG style = 0) {
    return Make(DLGK_DROPDOWNLIST, id, nullptr, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | style);
}

// N is deduced from the array, so the stored count follows when a control is added or removed.
template <size_t N> constexpr DLGTEMPLATE Template(ULONG id, const DLGCONTROL (&controls)[N]) {
    return DLGTEMPLATE{id, (ULONG)N, controls};
}

// A module's resources: its string table and its dialog templates.
template <size_t S, size_t D>
constexpr MODULERESOURCES Resources(const STRINGRES (&strings)[S],
                                    const DLGTEMPLATE* const (&dialogs)[D]) {
    return {strings, ULONG(S), dialogs, ULONG(D)};
}

} // namespace somnara::framework::dlg
