// Internal: windows drawn by Dear ImGui on the display thread (the dialogs and their controls).
//
// A top-level window marked with SetImGuiDrawer is drawn by its drawer instead of by WM_PAINT:
// the display thread starts an ImGui frame for the window (a context of its own, display size =
// the window's size), opens a root ImGui window covering the whole platform window (no title, no
// border, no padding, position (0,0) at the top left, ImGui's y grows downwards), calls the
// drawer, and renders the result into the window's surface with SDL's software renderer. So the
// same pixels reach the screen, the desktop screenshot and the window pictures, on screen and off.
//
// - The drawer runs on the display thread only. It must not block on the window's own thread
//   (no WinSendMsg to it); it reads a snapshot of the controls' state. ImGui only draws: it is
//   given no input.
// - On screen a person's input in the window (keys, typed text, mouse) goes, as each event
//   arrives, to the window's input taker on the display thread, as neutral input events, and is
//   not routed to the window's children: the taker posts (WinPostMsg) what it means, and the
//   controls' window procedures handle that on their thread. The same rule holds for it as for
//   the drawer. The window is drawn every refresh. Off screen nothing arrives by itself; the
//   window is drawn when RedrawImGuiWindow asks, and before every shot.
// - The font is ImGui's default: every character kDialogCharWidth pixels wide, lines
//   kDialogCharHeight pixels high. A dialog unit is a quarter of the width and an eighth of the
//   height: x pixels = du * 7 / 4, y pixels = du * 13 / 8.
// - The window's class and frame decide its decoration on screen; a hosted window is always an
//   ordinary managed window with the window text as its title.
#pragma once

#include <functional>

#include "input/input_event.h"
#include "os2/types.h"

namespace somnara::platform::display {

inline constexpr int kDialogCharWidth = 7;
inline constexpr int kDialogCharHeight = 13;

using ImGuiDrawer = std::function<void()>;
using HostedInputTaker = std::function<void(const input::InputEvent&)>;

// Marks a top-level window (a child of HWND_DESKTOP) as drawn by drawer, its input taken by
// takeInput (none: the input is dropped); an empty drawer ends it. Any thread. False when hwnd is
// no top-level window.
bool SetImGuiDrawer(HWND topLevel, ImGuiDrawer drawer, HostedInputTaker takeInput = {});

// Asks for the window to be drawn again soon (its state changed). Any thread.
void RedrawImGuiWindow(HWND topLevel);

} // namespace somnara::platform::display
