// Modal dialogs: WinDlgBox builds a dialog from a module's template, runs its modal loop on the
// calling thread and returns the value WinDismissDlg gave. The loop keeps dispatching every other
// window's messages (a saver that is running keeps running); input for the dialogs beneath the
// active one is dropped, and input the display posts to a dialog's frame goes to the control under
// the pointer or to the control with the focus.
#include <algorithm>
#include <cstring>
#include <memory>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"
#include "dialog/dialog_view.h"
#include "display/imgui_host.h"
#include "window/window_system.h"

namespace somnara::platform::dialog {

namespace {

constexpr const char* kDialogClass = "#som.dialog";

// The thread's open dialogs, bottom first.
thread_local std::vector<std::unique_ptr<DialogRecord>> openDialogs;
thread_local bool abandoning = false;
IdleHook idleHook = nullptr;

MRESULT APIENTRY DialogClassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] { WinRegisterClass(0, kDialogClass, DialogClassProc, 0, 8); });
}

const DLGTEMPLATE* FindTemplate(HMODULE module, ULONG id) {
    const MODULERESOURCES* resources = SomQueryModuleResources(module);
    if (!resources || !resources->dialogs) return nullptr;
    for (ULONG i = 0; i < resources->dialogCount; ++i) {
        const DLGTEMPLATE* t = resources->dialogs[i];
        if (t && t->id == id && t->count > 0 && t->controls[0].kind == DLGK_FRAME) return t;
    }
    return nullptr;
}

bool IsInputMessage(ULONG msg) {
    return msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP || msg == WM_MOUSEMOVE || msg == WM_CHAR ||
           (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON1DOWN + 8);
}

HWND TopLevelOf(HWND hwnd) {
    window::Guard g(window::WindowLock());
    window::Window* w = window::Find(hwnd);
    if (!w) return 0;
    window::Window* top = window::TopLevelOf(*w);
    return top ? top->handle : 0;
}

RECTL ControlRect(HWND control) {
    SWP swp{};
    WinQueryWindowPos(control, &swp);
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

// Where a control takes the mouse, in its frame's coordinates: a closed drop-down list only on
// its field at the top of its rectangle.
bool HitsControl(HWND control, const controls::ControlState& s, LONG x, LONG y) {
    if (!WinIsWindowVisible(control)) return false;
    RECTL r = ControlRect(control);
    if (s.kind == controls::Kind::DropDownList && !s.list.dropped)
        r.yBottom = std::max(r.yBottom, r.yTop - controls::kDropFieldHeight);
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

HWND ControlAt(DialogRecord& d, LONG x, LONG y) {
    // An open list lies over everything else.
    for (HWND c : d.controls)
        if (auto* s = controls::StateOf(c); s && s->list.dropped && HitsControl(c, *s, x, y))
            return c;
    for (HWND c : d.controls) {
        auto* s = controls::StateOf(c);
        if (s && controls::TakesFocus(s->kind) && HitsControl(c, *s, x, y)) return c;
    }
    return 0;
}

void CloseDroppedLists(DialogRecord& d, HWND except) {
    for (HWND c : d.controls)
        if (auto* s = controls::StateOf(c); s && s->list.dropped && c != except) {
            s->list.dropped = false;
            MarkViewsStale();
        }
}

// Input the display posted to a dialog's frame goes where a person means it: mouse messages to
// the control under the pointer (or the one that took button 1), keys to the focus. Returns false
// when the message is to be dropped.
bool RouteInput(QMSG& q) {
    DialogRecord* active = ActiveDialog();
    HWND top = TopLevelOf(q.hwnd);
    DialogRecord* target = FindDialog(top);
    if (!target) return true;           // not a dialog: the window's own business
    if (target != active) return false; // modal: only the active dialog takes input
    if (q.hwnd != target->frame) return true;
    if (q.msg == WM_CHAR) {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        if (focus && DialogOfControl(focus) == target) q.hwnd = focus;
        return true;
    }
    LONG x = (SHORT)SHORT1FROMMP(q.mp1), y = (SHORT)SHORT2FROMMP(q.mp1);
    HWND control = target->mouseCapture ? target->mouseCapture : ControlAt(*target, x, y);
    if (q.msg == WM_BUTTON1DOWN) {
        CloseDroppedLists(*target, control);
        target->mouseCapture = control;
    }
    if (q.msg == WM_BUTTON1UP) target->mouseCapture = 0;
    if (!control) return true;
    RECTL r = ControlRect(control);
    q.hwnd = control;
    q.mp1 = MPFROM2SHORT(x - r.xLeft, y - r.yBottom);
    return true;
}

POINTL Placement(const DialogRecord& d, HWND owner, LONG cx, LONG cy) {
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    POINTL at{(screenCx - cx) / 2, (screenCy - cy) / 2};
    // Over the owner when it is a dialog of ours, a little down and to the right.
    if (DialogRecord* o = FindDialog(owner); o && o != &d) {
        SWP swp{};
        WinQueryWindowPos(o->frame, &swp);
        at = POINTL{swp.x + (swp.cx - cx) / 2 + 16, swp.y + (swp.cy - cy) / 2 - 16};
    }
    at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, screenCx - cx));
    at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, screenCy - cy));
    return at;
}

void RemoveRecord(DialogRecord* d) {
    auto it = std::find_if(openDialogs.begin(), openDialogs.end(),
                           [d](const auto& p) { return p.get() == d; });
    if (it != openDialogs.end()) openDialogs.erase(it);
    if (openDialogs.empty()) abandoning = false;
}

} // namespace

int DialogUnitsToPixelsX(int units) {
    return units * display::kDialogCharWidth / 4;
}
int DialogUnitsToPixelsY(int units) {
    return units * display::kDialogCharHeight / 8;
}

DialogRecord* FindDialog(HWND frame) {
    if (!frame) return nullptr;
    for (auto& d : openDialogs)
        if (d->frame == frame) return d.get();
    return nullptr;
}

DialogRecord* DialogOfControl(HWND control) {
    for (auto& d : openDialogs)
        if (std::find(d->controls.begin(), d->controls.end(), control) != d->controls.end())
            return d.get();
    return nullptr;
}

DialogRecord* ActiveDialog() {
    for (auto it = openDialogs.rbegin(); it != openDialogs.rend(); ++it)
        if (!(*it)->dismissed) return it->get();
    return nullptr;
}

HWND ControlById(const DialogRecord& d, ULONG id) {
    for (size_t i = 0; i < d.controls.size(); ++i)
        if (d.controlIds[i] == id) return d.controls[i];
    return 0;
}

std::vector<HWND> GroupOf(HWND control) {
    DialogRecord* d = DialogOfControl(control);
    if (!d) return {control};
    auto at = std::find(d->controls.begin(), d->controls.end(), control);
    auto starts = [](HWND c) { return (WinQueryWindowULong(c, QWL_STYLE) & WS_GROUP) != 0; };
    auto first = at;
    while (first != d->controls.begin() && !starts(*first))
        --first;
    auto last = at + 1;
    while (last != d->controls.end() && !starts(*last))
        ++last;
    return std::vector<HWND>(first, last);
}

void SetIdleHook(IdleHook hook) {
    idleHook = hook;
}

void AbandonAllDialogs() {
    abandoning = true;
    for (auto& d : openDialogs) {
        if (d->dismissed) continue;
        d->dismissed = true;
        d->result = DID_ERROR;
    }
}

namespace {

// A control's state changed: its dialog's picture must be drawn again.
void ControlChanged(HWND control) {
    if (DialogOfControl(control)) MarkViewsStale();
}

// The dialog's record, its frame and its controls made from the template; nullptr when the frame
// could not be made.
DialogRecord* CreateDialog(const DLGTEMPLATE& t, HWND parent, HWND owner, PFNWP proc,
                           const char* messageText) {
    const DLGCONTROL& frameTemplate = t.controls[0];
    LONG cx = DialogUnitsToPixelsX(frameTemplate.cx);
    LONG cy = DialogUnitsToPixelsY(frameTemplate.cy);
    auto owned = std::make_unique<DialogRecord>();
    DialogRecord* d = owned.get();
    d->owner = owner;
    d->templateId = t.id;
    d->isMessageBox = messageText != nullptr;
    if (messageText) d->messageText = messageText;
    d->clientWidth = cx;
    d->clientHeight = cy;
    POINTL at = Placement(*d, owner, cx, cy);
    HWND frame = WinCreateWindow(parent, kDialogClass, frameTemplate.text, 0, at.x, at.y, cx, cy,
                                 owner, HWND_TOP, frameTemplate.id, nullptr, nullptr);
    if (!frame) return nullptr;
    d->frame = frame;
    openDialogs.push_back(std::move(owned));
    {
        window::Guard g(window::WindowLock());
        if (window::Window* w = window::Find(frame)) w->proc = proc ? proc : DialogClassProc;
    }
    for (ULONG i = 1; i < t.count; ++i) {
        const DLGCONTROL& c = t.controls[i];
        const char* cls = controls::ClassForKind(c.kind);
        if (!cls) continue;
        HWND h = WinCreateWindow(frame, cls, c.text ? c.text : "", c.style,
                                 DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y),
                                 DialogUnitsToPixelsX(c.cx), DialogUnitsToPixelsY(c.cy), frame,
                                 HWND_BOTTOM, c.id, const_cast<DLGCONTROL*>(&c), nullptr);
        if (!h) continue;
        d->controls.push_back(h);
        d->controlIds.push_back(c.id);
    }
    AttachView(*d);
    return d;
}

// WM_INITDLG, then the dialog shown with the focus on its first tab stop unless the procedure
// put it somewhere in the dialog itself.
void StartDialog(DialogRecord& d, PVOID createParams) {
    MRESULT focusChanged = WinSendMsg(d.frame, WM_INITDLG, nullptr, createParams);
    if (d.dismissed) return;
    WinShowWindow(d.frame, TRUE);
    if (!focusChanged || DialogOfControl(WinQueryFocus(HWND_DESKTOP)) != &d)
        if (HWND first = FirstTabStop(d)) WinSetFocus(HWND_DESKTOP, first);
}

// The dialog's own message loop, until it is dismissed or the thread is asked to quit.
void RunUntilDismissed(DialogRecord& d) {
    HAB hab = 0;
    while (!d.dismissed) {
        QMSG q{};
        if (!WinPeekMsg(hab, &q, 0, 0, 0, PM_NOREMOVE)) {
            PublishViews();
            if (idleHook && idleHook()) continue;
            if (d.dismissed) break;
        }
        if (!WinGetMsg(hab, &q, 0, 0, 0)) {
            // The thread is asked to quit: end the dialog and leave the request for the caller.
            WinPostMsg(0, WM_QUIT, nullptr, nullptr);
            d.dismissed = true;
            d.result = DID_ERROR;
            break;
        }
        if (IsInputMessage(q.msg) && !RouteInput(q)) continue;
        WinDispatchMsg(hab, &q);
        MarkViewsStale();
    }
}

} // namespace

ULONG RunDialog(const DLGTEMPLATE& t, HWND parent, HWND owner, PFNWP proc, PVOID createParams,
                const char* messageText) {
    if (abandoning) return DID_ERROR;
    controls::RegisterControlClasses({ControlChanged, GroupOf});
    RegisterDialogClass();
    DialogRecord* d = CreateDialog(t, parent ? parent : HWND_DESKTOP, owner, proc, messageText);
    if (!d) return DID_ERROR;
    const HWND frame = d->frame;

    HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    HWND owningFrame = TopLevelOf(owner);
    bool ownerWasEnabled = owningFrame && WinIsWindowEnabled(owningFrame);
    if (ownerWasEnabled) WinEnableWindow(owningFrame, FALSE);
    StartDialog(*d, createParams);
    RunUntilDismissed(*d);

    ULONG result = d->result;
    if (ownerWasEnabled) WinEnableWindow(owningFrame, TRUE);
    DetachView(*d);
    WinDestroyWindow(frame);
    RemoveRecord(d);
    // The focus goes back where it was before this dialog took it.
    if (focusBefore && WinIsWindow(0, focusBefore)) WinSetFocus(HWND_DESKTOP, focusBefore);
    PublishViews();
    return result;
}

} // namespace somnara::platform::dialog

using namespace somnara::platform::dialog;

SOM_API ULONG APIENTRY WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module,
                                 ULONG id, PVOID createParams) {
    const DLGTEMPLATE* t = FindTemplate(module, id);
    if (!t) {
        somnara::platform::window::Complain("WinDlgBox", "module " + std::to_string(module) +
                                                             " has no dialog template " +
                                                             std::to_string(id));
        return DID_ERROR;
    }
    return RunDialog(*t, parent, owner, dialogProc, createParams, nullptr);
}

SOM_API BOOL APIENTRY WinDismissDlg(HWND dialog, ULONG result) {
    DialogRecord* d = FindDialog(dialog);
    if (!d) return FALSE;
    if (!d->dismissed) {
        d->dismissed = true;
        d->result = result;
    }
    WinShowWindow(dialog, FALSE);
    return TRUE;
}
