// What all control classes share: the table of control state, class registration, mnemonics and
// the notifications to the owner.
#include <map>
#include <memory>
#include <mutex>

#include "controls/control_state.h"
#include "window/window_system.h"

namespace somnara::platform::controls {

// Declared here only so that kClasses can take their addresses. A signature that differs from the
// definition would declare another function and fail at link time.
MRESULT APIENTRY ButtonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT APIENTRY SliderProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT APIENTRY SpinButtonProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT APIENTRY EntryFieldProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT APIENTRY DropDownProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT APIENTRY StaticProc(HWND, ULONG, MPARAM, MPARAM);

namespace {

struct ClassInfo {
    ULONG dlgKind;
    const char* name;
    PFNWP proc;
};

// Several kinds share one procedure, so the class alone does not tell them apart: ButtonProc reads
// the kind from the template at WM_CREATE. A new kind needs a row here, a name in KindName and, if
// it takes the focus, a case in TakesFocus.
const ClassInfo kClasses[] = {
    {DLGK_PUSHBUTTON, "#som.pushbutton", ButtonProc},
    {DLGK_CHECKBOX, "#som.checkbox", ButtonProc},
    {DLGK_RADIOBUTTON, "#som.radiobutton", ButtonProc},
    {DLGK_SLIDER, "#som.slider", SliderProc},
    {DLGK_SPINBUTTON, "#som.spinbutton", SpinButtonProc},
    {DLGK_ENTRYFIELD, "#som.entryfield", EntryFieldProc},
    {DLGK_DROPDOWNLIST, "#som.dropdownlist", DropDownProc},
    {DLGK_TEXT, "#som.text", StaticProc},
    {DLGK_FILLEDRECT, "#som.filledrect", StaticProc},
    {DLGK_FRAMERECT, "#som.framerect", StaticProc},
    {DLGK_GROUPBOX, "#som.groupbox", StaticProc},
};

std::mutex tableLock; // guards the map itself; each state belongs to its window's thread
// Set once with the classes, before any control exists (std::call_once orders it before them).
DialogLink dialogLink{};
// Callers hold tableLock. Each state has its own allocation, so a pointer to one stays valid while
// other controls come and go.
std::map<HWND, std::unique_ptr<ControlState>>& Table() {
    static std::map<HWND, std::unique_ptr<ControlState>> table;
    return table;
}

} // namespace

// The id is copied while the window lock is held, so no Window pointer leaves it. An unknown
// handle gives 0.
ULONG WindowIdOf(HWND hwnd) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(hwnd);
    return w ? w->id : 0;
}

// The lock covers only the lookup. The pointer returned is used without it and is good until
// DestroyState or another CreateState for the same window.
ControlState* StateOf(HWND hwnd) {
    std::lock_guard g(tableLock);
    auto it = Table().find(hwnd);
    return it == Table().end() ? nullptr : it->second.get();
}

// A second call for the same window frees the first state, leaving earlier pointers to it
// dangling.
ControlState* CreateState(HWND hwnd) {
    std::lock_guard g(tableLock);
    auto& slot = Table()[hwnd];
    slot = std::make_unique<ControlState>();
    return slot.get();
}

// After this StateOf answers null for the window, which is why the window procedures test the
// state before using it.
void DestroyState(HWND hwnd) {
    std::lock_guard g(tableLock);
    Table().erase(hwnd);
}

void RegisterControlClasses(const DialogLink& link) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // Stored before the classes are registered, because a control may call through the link as
        // soon as its class exists. Later calls are ignored, even with a different link.
        dialogLink = link;
        for (const ClassInfo& c : kClasses)
            WinRegisterClass(0, c.name, c.proc, 0, 0);
    });
}

// The link's pointers are null until RegisterControlClasses has run, and they are called
// unchecked.
void ControlChanged(HWND control) {
    dialogLink.controlChanged(control);
}

std::vector<HWND> GroupOf(HWND control) {
    return dialogLink.groupOf(control);
}

const char* ClassForKind(ULONG dlgKind) {
    for (const ClassInfo& c : kClasses)
        if (c.dlgKind == dlgKind) return c.name;
    return nullptr;
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::PushButton:
        return "pushbutton";
    case Kind::CheckBox:
        return "checkbox";
    case Kind::RadioButton:
        return "radiobutton";
    case Kind::Slider:
        return "slider";
    case Kind::SpinButton:
        return "spinbutton";
    case Kind::EntryField:
        return "entryfield";
    case Kind::DropDownList:
        return "dropdownlist";
    case Kind::Text:
        return "text";
    case Kind::FilledRect:
        return "filledrect";
    case Kind::FrameRect:
        return "framerect";
    case Kind::GroupBox:
        return "groupbox";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind has no name.
    return "?";
}

bool TakesFocus(Kind kind) {
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::Slider:
    case Kind::SpinButton:
    case Kind::EntryField:
    case Kind::DropDownList:
        return true;
    default:
        return false;
    }
}

// The index counts in the stripped text: "E~xit" gives "Exit" and 1. Only the first marker sets
// it, though later ones are dropped too.
std::string StripMnemonic(const std::string& text, size_t* markedIndex) {
    std::string out;
    if (markedIndex) *markedIndex = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        // A marker at the very end has no letter to mark and stays as text.
        if (text[i] == '~' && i + 1 < text.size()) {
            if (markedIndex && *markedIndex == std::string::npos) *markedIndex = out.size();
            continue;
        }
        out += text[i];
    }
    return out;
}

// The letter keeps its case, so "E~xit" gives a lower-case x. A marker at the end counts as none.
char MnemonicOf(const std::string& text) {
    size_t at = text.find('~');
    if (at == std::string::npos || at + 1 >= text.size()) return 0;
    return text[at + 1];
}

// Sent, not posted: the owner has handled the notification when this returns, so callers update
// their state first. A control without an owner reports to its parent.
void NotifyOwner(HWND control, USHORT code) {
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (!owner) owner = WinQueryWindow(control, QW_PARENT);
    USHORT id = (USHORT)WindowIdOf(control);
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMLONG(control));
}

// Posted, so the click's own handling finishes before the owner acts on the command.
void PostCommand(HWND control, USHORT source) {
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (!owner) owner = WinQueryWindow(control, QW_PARENT);
    USHORT id = (USHORT)WindowIdOf(control);
    WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, TRUE));
}

// The owner's answer becomes the result of the control's own WM_CHAR.
MRESULT PassKeyToOwner(HWND control, MPARAM mp1, MPARAM mp2) {
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (!owner) owner = WinQueryWindow(control, QW_PARENT);
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

} // namespace somnara::platform::controls

namespace somnara::platform::controls {

void ControlSize(HWND hwnd, int* width, int* height) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    *width = r.xRight - r.xLeft;
    *height = r.yTop - r.yBottom;
}

void MousePoint(HWND hwnd, MPARAM mp1, int* x, int* y) {
    int width = 0, height = 0;
    // The message counts y from the bottom edge, hence the flip: in a control 20 high, 0 becomes
    // 19. The SHORT casts keep points left of or below the control outside it rather than turning
    // them into large positive numbers.
    ControlSize(hwnd, &width, &height);
    *x = (SHORT)SHORT1FROMMP(mp1);
    *y = height - 1 - (SHORT)SHORT2FROMMP(mp1);
}

ControlState* CreateFromTemplate(HWND hwnd, MPARAM ctlData, Kind kind) {
    ControlState* s = CreateState(hwnd);
    s->kind = kind;
    // Without template data the style and colour keep their defaults.
    if (auto* t = static_cast<const DLGCONTROL*>(PVOIDFROMMP(ctlData))) {
        s->templateStyle = t->style;
        s->textColor = t->color;
    }
    return s;
}

bool IsEnabled(HWND hwnd) {
    return WinIsWindowEnabled(hwnd) != 0;
}

void FocusControl(HWND hwnd) {
    // Skips the focus change when the control already has it.
    if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
}

} // namespace somnara::platform::controls
