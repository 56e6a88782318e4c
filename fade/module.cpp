// One colour-fade module: its title id, drawing style and motion rule, chosen by the build.
#include "framework/module.h"
#include "family.h"
#include "framework/dialogs.h"
#include "settings.h"
#include "settings_table.h"
#include "variant.h"

namespace somnara::fade {

#if defined(FADE_AMBREL)
// One branch is compiled per build, and it fixes both the title string and the variant that the
// shared render thread reads for its drawing style and motion rule. The variant's last number goes
// with the style: 3 for outlines, 25 for dots.
constexpr ULONG kTitleId = 3;
const FadeVariant kFadeVariant = {DrawingStyle::PolygonOutline, MotionRule::Jitter, 3};
#elif defined(FADE_TARSEL)
constexpr ULONG kTitleId = 1;
// Bounce moves each corner straight on by its own velocity until the margin turns it back, where
// jitter ignores the velocity and draws a new random step each frame.
const FadeVariant kFadeVariant = {DrawingStyle::PolygonOutline, MotionRule::Bounce, 3};
#elif defined(FADE_DASTREL)
constexpr ULONG kTitleId = 4;
const FadeVariant kFadeVariant = {DrawingStyle::PlusDots, MotionRule::Jitter, 25};
#elif defined(FADE_FELTRIX)
constexpr ULONG kTitleId = 2;
const FadeVariant kFadeVariant = {DrawingStyle::PlusDots, MotionRule::Bounce, 25};
#else
#error "one of FADE_AMBREL, FADE_TARSEL, FADE_DASTREL, FADE_FELTRIX must be defined"
#endif

} // namespace somnara::fade

namespace somnara::framework {

// The offsets are computed from the record type, so they follow when a field of FadeSettings
// moves. Designated initialisers must keep the order in which ModuleDefinition declares its
// members.
const ModuleDefinition kModule = {
    .titleStringId = fade::kTitleId,
    .recordLength = sizeof(fade::FadeSettings),
    .applyDefaults = fade::ApplyFadeDefaults,
    .setupDialogProc = fade::FadeSetupDlgProc,
    .renderThread = fade::FadeRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(fade::FadeSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(fade::FadeSettings, lowerCpuLoad),
    .resources = &fade::kFadeResources,
    .aboutDialogProc = framework::AboutDlgProc,
    .settings = fade::kFadeSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
#if defined(FADE_AMBREL)
SOM_API const char MODULE_DESCRIPTION[] = "Ambrel (DIVE) - Somnara module";
#elif defined(FADE_TARSEL)
// The macros are tested in the same order as for the variant above, so the description and the
// behaviour come from the same choice.
SOM_API const char MODULE_DESCRIPTION[] = "Tarsel (DIVE) - Somnara module";
#elif defined(FADE_DASTREL)
SOM_API const char MODULE_DESCRIPTION[] = "Dastrel (DIVE) - Somnara module";
#elif defined(FADE_FELTRIX)
SOM_API const char MODULE_DESCRIPTION[] = "Feltrix (DIVE) - Somnara module";
#endif
