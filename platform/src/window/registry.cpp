// The window table: handles, the desktop and object pseudo-windows, and the registered classes.
#include <cstdio>
#include <unordered_map>

#include "window/window_system.h"

namespace somnara::platform::window {
namespace {

// Keeps the one table of windows and classes and passes calls on to the display. Find leads from a
// handle to its window and makes the desktop and object windows when they are first asked for.
// Looking up the desktop also asks the display for its size, so SetDisplayLink has to run before
// that. The table functions take no lock themselves: callers hold WindowLock, also while they use
// a returned window.
DisplayLink displayLink{}; // set as the library loads (SetDisplayLink)

struct Table {
    std::recursive_mutex lock;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::map<std::string, WindowClass> classes;
    HWND next = 0x10000;
};

Table& TheTable() {
    static Table* table = new Table; // never destroyed: other statics may still use it at exit
    return *table;
}

Window& Pseudo(HWND hwnd) {
    auto& t = TheTable();
    auto it = t.windows.find(hwnd);
    if (it != t.windows.end()) return *it->second;
    auto w = std::make_unique<Window>();
    w->handle = hwnd;
    w->style = WS_VISIBLE;
    w->words.assign(1, 0);
    // The window lives on the heap, so this reference stays good after the move and when the map
    // rehashes.
    auto& ref = *w;
    t.windows.emplace(hwnd, std::move(w));
    return ref;
}

} // namespace

std::recursive_mutex& WindowLock() {
    return TheTable().lock;
}

bool IsPseudo(HWND hwnd) {
    return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT;
}

Window& Desktop() {
    Window& d = Pseudo(HWND_DESKTOP);
    DisplaysDesktopSize(d.cx, d.cy);
    return d;
}

Window& ObjectWindow() {
    Window& o = Pseudo(HWND_OBJECT);
    o.style &= ~WS_VISIBLE; // object windows are never shown
    return o;
}

Window* Find(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) return &Desktop();
    if (hwnd == HWND_OBJECT) return &ObjectWindow();
    auto& t = TheTable();
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : it->second.get();
}

HWND NewHandle() {
    auto& t = TheTable();
    for (;;) {
        // After a wrap the counter can meet handles still in use, so those are passed over: with
        // 0x10000 taken, 0x10001 is tried next.
        HWND h = t.next++;
        if (t.next < 0x10000) t.next = 0x10000; // wrapped: stay clear of the pseudo handles
        if (!t.windows.count(h)) return h;
    }
}

Window& Insert(std::unique_ptr<Window> w) {
    auto& ref = *w;
    TheTable().windows.emplace(w->handle, std::move(w));
    return ref;
}

void Erase(HWND hwnd) {
    TheTable().windows.erase(hwnd);
}

std::vector<HWND> AllWindows() {
    // A copy, in no set order, so callers may destroy windows while they walk it, provided they
    // look each handle up again.
    std::vector<HWND> all;
    for (auto& [h, w] : TheTable().windows)
        if (!IsPseudo(h)) all.push_back(h);
    return all;
}

const WindowClass* FindClass(const std::string& name) {
    auto& c = TheTable().classes;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

void RegisterClassLocked(const WindowClass& wc) {
    // Registering a name again overwrites the class in place, so a pointer from FindClass then
    // shows the new values.
    TheTable().classes[wc.name] = wc;
}

void SetDisplayLink(const DisplayLink& link) {
    displayLink = link;
}

void TellDisplayTopLevelsChanged() {
    displayLink.topLevelsChanged();
}

void DisplaysDesktopSize(LONG& cx, LONG& cy) {
    displayLink.desktopSize(cx, cy);
}

void Complain(const char* call, const std::string& what) {
    std::fprintf(stderr, "platform: %s: %s\n", call, what.c_str());
}

} // namespace somnara::platform::window
