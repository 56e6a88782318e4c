// Internal: the state every dialog control keeps beside its window, the class names and window
// procedures of the control classes, and the notifications they send their owner. Control state is
// touched only on the thread that owns the control (where its window procedure runs).
#pragma once

#include <string>
#include <vector>

#include "controls/drop_down_model.h"
#include "controls/edit_buffer.h"
#include "controls/slider_model.h"
#include "controls/spin_button_model.h"
#include "os2/all.h"

namespace somnara::platform::controls {

enum class Kind {
    PushButton,
    CheckBox,
    RadioButton,
    Slider,
    SpinButton,
    EntryField,
    DropDownList,
    Text,
    FilledRect,
    FrameRect,
    GroupBox
};

const char* KindName(Kind kind); // "pushbutton", "checkbox", ... as `dump` prints them

struct ControlState {
    Kind kind = Kind::Text;
    ULONG templateStyle = 0; // the template's style bits (kind-specific ones included)
    LONG textColor = 0;      // template colour + 1 (0: default)
    // Buttons
    bool checked = false;
    bool pressed = false; // button 1 went down inside and has not come up yet
    bool isDefault = false;
    // Slider
    SliderModel slider;
    LONG ribbonColor = 0; // + 1, 0: none
    // Entry field and spin button text editing (the text itself is the window text)
    EditBuffer edit;
    // Spin button
    SpinButtonModel spin;
    // Drop-down list
    DropDownModel list;
};

// The state of a control window, or null when hwnd is not one.
ControlState* StateOf(HWND hwnd);
ControlState* CreateState(HWND hwnd);
void DestroyState(HWND hwnd);
// The window's id (its template id).
ULONG WindowIdOf(HWND hwnd);
// The control's size in pixels.
void ControlSize(HWND hwnd, int* width, int* height);
// A mouse message's point in the control's own pixels, origin top left, y downwards.
void MousePoint(HWND hwnd, MPARAM mp1, int* x, int* y);
// Shared start of every control's WM_CREATE: the state from the template control (ctlData).
ControlState* CreateFromTemplate(HWND hwnd, MPARAM ctlData, Kind kind);
bool IsEnabled(HWND hwnd);
// Gives the focus to the control (a click does so first).
void FocusControl(HWND hwnd);
// What the controls ask of the dialog they sit in, given by the dialog manager when it registers
// the control classes, before any control exists.
struct DialogLink {
    void (*controlChanged)(HWND control); // the control's state changed: draw its dialog again
    std::vector<HWND> (*groupOf)(
        HWND control); // its group's controls (WS_GROUP starts one), it too
};
// Control classes are registered once per process.
void RegisterControlClasses(const DialogLink& link);
// The control's state changed: its dialog's picture must be drawn again.
void ControlChanged(HWND control);
// The controls of the control's group, the control included.
std::vector<HWND> GroupOf(HWND control);
// The class for a template's control kind (DLGK_*); null for unknown kinds.
const char* ClassForKind(ULONG dlgKind);
// True for controls that can take the keyboard focus.
bool TakesFocus(Kind kind);

// The text without its mnemonic marker, and the marked letter (0 when there is none).
std::string StripMnemonic(const std::string& text, size_t* markedIndex = nullptr);
char MnemonicOf(const std::string& text);

// Notifications to the owner (the dialog).
void NotifyOwner(HWND control, USHORT code);
void PostCommand(HWND control, USHORT source);
// Unhandled keys go on to the dialog, which handles Tab, Enter, Escape and mnemonics.
MRESULT PassKeyToOwner(HWND control, MPARAM mp1, MPARAM mp2);

// Check boxes and radio buttons: the box's size.
inline constexpr int kCheckBoxSize = 11;

} // namespace somnara::platform::controls
