// The off-screen desktop: windows live only as their surfaces, which screenshots and recordings
// read; nothing is presented, no frame is ever wanted (the blitters pace themselves) and no input
// ever arrives.
#include "display/backend_table.h"

namespace somnara::platform::display {
namespace {

class OffscreenBackend final : public Backend {
  public:
    explicit OffscreenBackend(const OffscreenDesktop& desktop) {
        info_.cx = desktop.width;
        info_.cy = desktop.height;
        info_.depth = desktop.depth;
        info_.refreshHz = 60;
    }
    DesktopInfo Desktop() const override { return info_; }
    bool Offscreen() const override { return true; }
    void Sync(const std::vector<TopLevelView>&) override {}
    void Present(const TopLevelView&) override {}
    std::vector<int> Descriptors() override { return {}; }
    Clock::time_point Dispatch(InputSink&) override { return kNever; }
    bool FrameWanted(Clock::time_point) override { return false; }
    Clock::time_point NextFrameDue() const override { return kNever; }

  private:
    DesktopInfo info_;
};

} // namespace

std::unique_ptr<Backend> OpenOffscreenBackend(const DesktopKind& kind, OpenProblem*) {
    return std::make_unique<OffscreenBackend>(std::get<OffscreenDesktop>(kind));
}

} // namespace somnara::platform::display
