// Snapshots of the open dialogs for the display thread, and their hand-over.
#include "dialog/dialog_view.h"

#include <map>
#include <memory>
#include <mutex>

#include "dialog/frame_input.h"
#include "display/imgui_host.h"
#include "picture/screenshot.h"
#include "window/window_title.h"

namespace somnara::platform::dialog {

namespace {

// The latest snapshot of one dialog, shared with its drawer on the display thread.
struct SharedView {
    std::mutex m;
    DialogView view;
};

// Guards the map only; each SharedView's own mutex guards its snapshot. No code here holds both at
// once.
std::mutex viewsLock;
std::map<HWND, std::shared_ptr<SharedView>>& Views() {
    static std::map<HWND, std::shared_ptr<SharedView>> views;
    return views;
}

// Each thread has its own flag, so a mark reaches only later PublishViews calls on the same
// thread. It starts true, so a thread's first call takes snapshots.
thread_local bool stale = true;

} // namespace

ControlView TakeControlView(HWND control) {
    ControlView v;
    SWP swp{}, frame{};
    WinQueryWindowPos(control, &swp);
    WinQueryWindowPos(WinQueryWindow(control, QW_PARENT), &frame);
    v.x = swp.x;
    // Window positions count up from the frame's bottom edge, the view down from its top. In a
    // frame 200 high, a control at y 20 and 30 high gets 200 - (20 + 30) = 150.
    v.y = frame.cy - (swp.y + swp.cy);
    v.width = swp.cx;
    v.height = swp.cy;
    v.text = window::WindowText(control);
    v.style = WinQueryWindowULong(control, QWL_STYLE);
    v.enabled = WinIsWindowEnabled(control) != 0;
    v.visible = (v.style & WS_VISIBLE) != 0;
    v.focused = WinQueryFocus(HWND_DESKTOP) == control;
    if (const controls::ControlState* s = controls::StateOf(control)) {
        v.state = *s;
        v.kind = s->kind;
        v.checked = s->checked;
        v.pressed = s->pressed;
        v.isDefault = s->isDefault;
        v.style |= s->templateStyle & 0xFFFF;
        // The stored colour is one higher than the real one, so that 0 can mean none: black is
        // stored as 1.
        if (s->textColor) {
            v.hasForeground = true;
            v.foreground = (ULONG)(s->textColor - 1);
        }
    }
    BYTE color[4] = {};
    ULONG found = 0;
    // Read after the template's colour so that a presentation parameter overrides it. The bytes
    // come blue, green, red: 10, 20, 30 in hex give 0x302010.
    ULONG n = WinQueryPresParam(control, PP_FOREGROUNDCOLOR, 0, &found, sizeof color, color, 0);
    if (n >= 3) {
        v.hasForeground = true;
        v.foreground = (ULONG)color[0] | (ULONG)color[1] << 8 | (ULONG)color[2] << 16;
    }
    v.id = controls::WindowIdOf(control);
    return v;
}

DialogView TakeDialogView(const DialogRecord& d) {
    DialogView view;
    view.frame = d.frame;
    SWP swp{};
    WinQueryWindowPos(d.frame, &swp);
    view.width = swp.cx;
    view.height = swp.cy;
    view.caption = window::WindowText(d.frame);
    // Compares addresses, so d must be the dialog's own record; a copy would never count as
    // active.
    view.active = ActiveDialog() == &d;
    for (HWND c : d.controls)
        view.controls.push_back(TakeControlView(c));
    return view;
}

// The snapshot is filled before the drawer can see it. Both lambdas share its ownership, so it
// stays valid for them after DetachView erases the map entry.
void AttachView(DialogRecord& d) {
    auto shared = std::make_shared<SharedView>();
    shared->view = TakeDialogView(d);
    {
        std::lock_guard g(viewsLock);
        Views()[d.frame] = shared;
    }
    auto drawer = [shared] {
        DialogView copy;
        {
            // Copied under the lock and drawn after it, so a slow drawing doesn't hold up the
            // thread that publishes.
            std::lock_guard g(shared->m);
            copy = shared->view;
        }
        DrawDialog(copy);
    };
    // Only the topmost modal dialog takes input; its frame gets the messages for it.
    auto takeInput = [shared](const input::InputEvent& event) {
        HWND frame;
        int height;
        {
            std::lock_guard g(shared->m);
            if (!shared->view.active) return;
            frame = shared->view.frame;
            height = shared->view.height;
        }
        for (const FrameMessage& m : DialogFrameMessages(event, height))
            WinPostMsg(frame, m.msg, m.mp1, m.mp2);
    };
    display::SetImGuiDrawer(d.frame, drawer, takeInput);
    stale = true;
}

void DetachView(DialogRecord& d) {
    display::SetImGuiDrawer(d.frame, {});
    std::lock_guard g(viewsLock);
    Views().erase(d.frame);
}

void MarkViewsStale() {
    stale = true;
}

void PublishViews() {
    if (!stale) return;
    // Cleared before the snapshots are taken, so a mark set while they are being taken survives
    // for the next call.
    stale = false;
    std::map<HWND, std::shared_ptr<SharedView>> views;
    {
        std::lock_guard g(viewsLock);
        // Works on a copy of the map, so viewsLock is free while windows are queried; the shared
        // pointers keep entries alive if they are erased meanwhile.
        views = Views();
    }
    for (auto& [frame, shared] : views) {
        DialogRecord* d = FindDialog(frame);
        if (!d) continue;
        DialogView fresh = TakeDialogView(*d);
        {
            std::lock_guard g(shared->m);
            shared->view = std::move(fresh);
        }
        display::RedrawImGuiWindow(frame);
    }
}

bool WriteDialogPicture(HWND frame, const char* path) {
    // Forces new snapshots even when nothing was marked, so the picture doesn't show an older
    // state.
    stale = true;
    PublishViews();
    return picture::RenderWindowToPng(frame, path);
}

} // namespace somnara::platform::dialog
