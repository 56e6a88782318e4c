// The per-window pixel surfaces.
#include "display/surface_store.h"

#include <unordered_map>

#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

std::mutex storeLock;
std::unordered_map<HWND, std::shared_ptr<WindowSurface>>& Store() {
    static auto* store = new std::unordered_map<HWND, std::shared_ptr<WindowSurface>>;
    return *store;
}

} // namespace

std::shared_ptr<WindowSurface> SurfaceOf(HWND topLevel) {
    LONG cx, cy;
    {
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(topLevel);
        if (!w || window::IsPseudo(topLevel) || w->parent != HWND_DESKTOP) return nullptr;
        cx = w->cx;
        cy = w->cy;
    }
    std::shared_ptr<WindowSurface> s;
    {
        std::lock_guard lk(storeLock);
        auto& slot = Store()[topLevel];
        if (!slot) slot = std::make_shared<WindowSurface>();
        s = slot;
    }
    std::lock_guard lk(s->m);
    if (s->width != cx || s->height != cy) {
        s->width = cx;
        s->height = cy;
        s->pixels.assign(size_t(cx) * size_t(cy), 0);
        ++s->version;
    }
    return s;
}

std::shared_ptr<WindowSurface> ExistingSurfaceOf(HWND topLevel) {
    std::lock_guard lk(storeLock);
    auto it = Store().find(topLevel);
    return it == Store().end() ? nullptr : it->second;
}

void PruneSurfaces() {
    window::Guard g(window::WindowLock());
    std::lock_guard lk(storeLock);
    for (auto it = Store().begin(); it != Store().end();) {
        window::Window* w = window::Find(it->first);
        if (!w || w->parent != HWND_DESKTOP) {
            {
                std::lock_guard sl(it->second->m); // let go before the erase may free it
                it->second->framePending = false;
                it->second->cv.notify_all();
            }
            it = Store().erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace somnara::platform::display
