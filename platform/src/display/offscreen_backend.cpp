// The off-screen desktop: windows live only as their surfaces, which screenshots and recordings
// read; nothing is presented and no input ever arrives.
#include <chrono>
#include <thread>

#include "display/backend.h"

namespace somnara::platform::display {
namespace {

class OffscreenBackend final : public Backend {
  public:
    explicit OffscreenBackend(const DesktopTarget& t) {
        info_.cx = t.width;
        info_.cy = t.height;
        info_.depth = t.depth;
        info_.refreshHz = 60;
    }
    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return true; }
    void Sync(const std::vector<TopLevelView>&) override {}
    void Present(const TopLevelView&) override {}
    void Pump(int, InputSink&) override {}
    void StartHostedFrame(HWND) override {}
    void EndHosted(HWND) override {}

  private:
    DesktopInfo info_;
};

} // namespace

std::unique_ptr<Backend> OpenOffscreenBackend(const DesktopTarget& target) {
    return std::make_unique<OffscreenBackend>(target);
}

} // namespace somnara::platform::display
