// Drawing hosted windows with Dear ImGui: one ImGui context per window, rendered by SDL's
// software renderer straight into the window's surface. ImGui only draws: a person's input goes
// to the window's input taker as it arrives, never through ImGui.
#include "display/imgui_runner.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <SDL.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "display/display_thread.h"
#include "display/imgui_host.h"
#include "display/surface_store.h"
#include "window/window_system.h"

namespace somnara::platform::display {
namespace {

// What the registering side shares with the display thread, guarded by registryLock. The matching
// Hosted is separate because ImGui and SDL objects are touched on the display thread alone and can
// outlive the registration until ForgetUnhosted.
struct Registration {
    ImGuiDrawer drawer;
    HostedInputTaker takeInput;
    // Consulted only off screen when a pass is not forced; on screen each pass draws regardless.
    bool dirty = true;
};

std::mutex registryLock;
// Callers hold registryLock. The map is allocated once and never deleted, so no static destructor
// runs while another thread may still use it.
std::unordered_map<HWND, Registration>& Registry() {
    static auto* r = new std::unordered_map<HWND, Registration>;
    return *r;
}

// Display-thread state of one hosted window.
struct Hosted {
    ImGuiContext* context = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    const uint32_t* pixels = nullptr; // the surface memory target wraps
    LONG width = 0, height = 0;
    Uint64 lastFrame = 0;
};

// Has no lock of its own: it belongs to the display thread. References into it survive insertions,
// which Prepare's result relies on.
std::unordered_map<HWND, Hosted>& HostedWindows() {
    static auto* h = new std::unordered_map<HWND, Hosted>;
    return *h;
}

// The order matters: the ImGui backend shuts down with its own context current and its renderer
// still alive, then the renderer goes, then the surface it draws on. Freeing target leaves the
// pixels alone, as they belong to the window's surface.
void DropTarget(Hosted& h) {
    ImGui::SetCurrentContext(h.context);
    if (h.renderer) ImGui_ImplSDLRenderer_Shutdown();
    if (h.renderer) SDL_DestroyRenderer(h.renderer);
    if (h.target) SDL_FreeSurface(h.target);
    h.renderer = nullptr;
    h.target = nullptr;
    h.pixels = nullptr;
}

void Destroy(Hosted& h) {
    if (!h.context) return;
    DropTarget(h);
    ImGui::DestroyContext(h.context);
    // Back to the empty state, so a second Destroy returns at once.
    h = Hosted{};
}

Hosted& Prepare(HWND hwnd) {
    Hosted& h = HostedWindows()[hwnd];
    if (!h.context) {
        h.context = ImGui::CreateContext();
        ImGui::SetCurrentContext(h.context);
        ImGuiIO& io = ImGui::GetIO();
        // A null name keeps ImGui from writing its settings file; the log name is cleared
        // likewise.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowPadding = ImVec2(0, 0);
        style.WindowBorderSize = 0;
        style.WindowRounding = 0;
    }
    return h;
}

// One ImGui frame of the window, rendered into its surface.
void DrawOne(HWND hwnd, const ImGuiDrawer& drawer) {
    auto surface = SurfaceOf(hwnd);
    if (!surface) return;
    Hosted& h = Prepare(hwnd);
    ImGui::SetCurrentContext(h.context);
    LONG width, height;
    {
        std::lock_guard lk(surface->m);
        width = surface->width;
        height = surface->height;
        // The wrapper holds a raw address and a fixed row length, so either changing makes it
        // stale. Size is compared too because memory may be reused: 640x480 and 480x640 both need
        // 307200 pixels, but their rows are 2560 and 1920 bytes.
        if (surface->pixels.data() != h.pixels || width != h.width || height != h.height)
            DropTarget(h);
        if (!h.target && width > 0 && height > 0) {
            h.target = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels.data(), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_RGB888);
            h.renderer = h.target ? SDL_CreateSoftwareRenderer(h.target) : nullptr;
            if (h.renderer) ImGui_ImplSDLRenderer_Init(h.renderer);
            h.pixels = surface->pixels.data();
            h.width = width;
            h.height = height;
        }
    }
    // Reached with no renderer when the surface is empty or SDL could not make one; ImGui's frame
    // is not begun then.
    if (!h.renderer) return;

    ImGuiIO& io = ImGui::GetIO();
    Uint64 now = SDL_GetPerformanceCounter();
    // No ImGui platform backend runs here, so elapsed time and display size are filled in by hand.
    // The first frame has no predecessor and counts as a sixtieth of a second.
    io.DeltaTime = h.lastFrame ? float(double(now - h.lastFrame) / SDL_GetPerformanceFrequency())
                               : 1.0f / 60.0f;
    // ImGui requires a positive step after its first frame, and two readings of the counter may be
    // equal.
    if (io.DeltaTime <= 0) io.DeltaTime = 1.0f / 60.0f;
    h.lastFrame = now;
    ImGui_ImplSDLRenderer_NewFrame();
    io.DisplaySize = ImVec2((float)width, (float)height);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2((float)width, (float)height), ImGuiCond_Always);
    ImGui::Begin("##root", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Runs with neither the surface's lock nor registryLock held, so the drawer may ask for a
    // redraw or replace itself without deadlock.
    if (drawer) drawer();
    ImGui::End();
    ImGui::Render();

    // The lock was released while the drawer ran, so the memory behind target may have been
    // replaced; rendering without the check below could write through a stale pointer.
    std::lock_guard lk(surface->m);
    if (surface->pixels.data() != h.pixels || surface->width != width || surface->height != height)
        return; // resized meanwhile: drawn again at the next frame
    // ImGui colours run from 0 to 1 and are cut to whole bytes: 0.94 * 255 = 239.7 gives 239.
    ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    SDL_SetRenderDrawColor(h.renderer, Uint8(bg.x * 255), Uint8(bg.y * 255), Uint8(bg.z * 255),
                           255);
    SDL_RenderClear(h.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(h.renderer);
    ++surface->version;
}

} // namespace

bool IsHosted(HWND topLevel) {
    std::lock_guard lk(registryLock);
    return Registry().count(topLevel) != 0;
}

void DrawHostedWindows(Backend& backend, bool force) {
    // Drawers are copied out so that registryLock is free before the window lock is taken; holding
    // both in that order would reverse the one ForgetUnhosted uses.
    std::vector<std::pair<HWND, ImGuiDrawer>> due;
    {
        std::lock_guard lk(registryLock);
        for (auto& [hwnd, reg] : Registry()) {
            // On screen every frame (a window whose surface was made anew, shown again or resized,
            // is drawn without being asked); off screen only when asked.
            if (!force && backend.Offscreen() && !reg.dirty) continue;
            // Cleared before drawing, so a redraw asked for while the drawer runs stays marked for
            // the next pass.
            reg.dirty = false;
            due.emplace_back(hwnd, reg.drawer);
        }
    }
    for (auto& [hwnd, drawer] : due) {
        bool showing;
        {
            // Held for the lookup only. Should the window lose its surface afterwards, DrawOne
            // finds none and returns.
            window::Guard g(window::WindowLock());
            window::Window* w = window::Find(hwnd);
            showing = w && window::IsShowing(*w);
        }
        if (!showing) continue;
        // Off screen a window is drawn twice, so that ImGui's first-frame layout has settled.
        int frames = backend.Offscreen() ? 2 : 1;
        for (int i = 0; i < frames; ++i)
            DrawOne(hwnd, drawer);
    }
    ImGui::SetCurrentContext(nullptr);
}

void GiveHostedInput(HWND topLevel, const input::InputEvent& event) {
    HostedInputTaker take;
    {
        std::lock_guard lk(registryLock);
        auto it = Registry().find(topLevel);
        if (it == Registry().end()) return;
        // A copy, so the taker stays valid if another thread replaces or removes the registration
        // during the call.
        take = it->second.takeInput;
    }
    // Outside the registry's lock: the taker posts messages, which takes the window lock.
    if (take) take(event);
}

void ForgetUnhosted() {
    std::vector<HWND> gone;
    {
        window::Guard g(window::WindowLock()); // lock order: window lock, then the registry
        std::lock_guard lk(registryLock);
        for (auto it = Registry().begin(); it != Registry().end();) {
            if (!window::Find(it->first)) {
                it = Registry().erase(it);
            } else {
                ++it;
            }
        }
        // Also finds windows that still exist but whose drawer was taken away by SetImGuiDrawer.
        // They are gathered first because erasing here would disturb the loop.
        for (auto& [hwnd, h] : HostedWindows())
            if (!Registry().count(hwnd)) gone.push_back(hwnd);
    }
    for (HWND hwnd : gone) {
        // Done after both locks are released. A window registered again in between loses only its
        // old context, and Prepare makes a new one.
        Destroy(HostedWindows()[hwnd]);
        HostedWindows().erase(hwnd);
    }
}

void ShutDownHosting() {
    for (auto& [hwnd, h] : HostedWindows())
        Destroy(h);
    HostedWindows().clear();
    ImGui::SetCurrentContext(nullptr);
}

bool SetImGuiDrawer(HWND topLevel, ImGuiDrawer drawer, HostedInputTaker takeInput) {
    {
        // Held across both the check and the registration, with the registry's lock taken inside
        // it, as in ForgetUnhosted.
        window::Guard g(window::WindowLock());
        window::Window* w = window::Find(topLevel);
        if (!w || window::IsPseudo(topLevel) || w->parent != HWND_DESKTOP) {
            window::Complain("SetImGuiDrawer", "not a top-level window");
            return false;
        }
        std::lock_guard lk(registryLock);
        // A new registration replaces the earlier drawer and taker and starts dirty, so it is
        // drawn off screen too. An empty drawer ends hosting; its ImGui context is left for the
        // display thread to free.
        if (drawer)
            Registry()[topLevel] = Registration{std::move(drawer), std::move(takeInput), true};
        else
            Registry().erase(topLevel);
    }
    // Decoration and input routing depend on it.
    window::LayoutChanged();
    WakeDisplay();
    return true;
}

void RedrawImGuiWindow(HWND topLevel) {
    {
        std::lock_guard lk(registryLock);
        auto it = Registry().find(topLevel);
        if (it == Registry().end()) return;
        it->second.dirty = true;
    }
    // Woken after the lock is released, so the display thread does not run straight into it.
    WakeDisplay();
}

} // namespace somnara::platform::display
