// Internal: what the display thread draws of an open dialog. The dialog's thread takes a snapshot
// of the frame and its controls whenever its modal loop runs out of messages; the display thread
// draws the latest snapshot with Dear ImGui, and posts what a person does (clicks, keys) to the
// frame of the dialog that takes input as input messages (frame_input.h) as it happens.
#pragma once

#include <string>
#include <vector>

#include "controls/control_state.h"
#include "dialog/dialog_internal.h"

namespace somnara::platform::dialog {

struct ControlView {
    controls::Kind kind = controls::Kind::Text;
    ULONG id = 0;
    int x = 0, y = 0, width = 0, height = 0; // pixels in the frame, origin top left
    std::string text;                        // as the control holds it, '~' included
    ULONG style = 0;                         // window style and the template's style bits
    bool enabled = true, visible = true, focused = false;
    bool checked = false, pressed = false, isDefault = false;
    bool hasForeground = false;
    ULONG foreground = 0;         // 0x00RRGGBB: PP_FOREGROUNDCOLOR, or the template's text colour
    controls::ControlState state; // a copy of the control's own state
};

struct DialogView {
    HWND frame = 0;
    int width = 0, height = 0;
    std::string caption;
    bool active = false; // the topmost modal dialog: it takes input
    std::vector<ControlView> controls;
};

// The view of one control of an open dialog, taken now (the script driver reads these too).
ControlView TakeControlView(HWND control);
DialogView TakeDialogView(const DialogRecord& d);

void AttachView(DialogRecord& d);
void DetachView(DialogRecord& d);
// Something a view shows may have changed: the next PublishViews takes every open dialog's view
// afresh (a change in one dialog can show in another: which one takes input, say).
void MarkViewsStale();
// Takes fresh snapshots of the open dialogs that changed and asks the display to draw them.
void PublishViews();
// A picture of the dialog as it stands, drawn fresh.
bool WriteDialogPicture(HWND frame, const char* path);

// Drawing one snapshot on the display thread (dialog_drawing.cpp).
void DrawDialog(const DialogView& view);

} // namespace somnara::platform::dialog
