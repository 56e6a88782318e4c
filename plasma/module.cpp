// One plasma module: its title id, sine shape and default colours, chosen by the build.
#include "framework/module.h"
#include "family.h"
#include "framework/dialogs.h"
#include "settings_table.h"

namespace somnara::plasma {

#if defined(PLASMA_JORVEL)
// A build macro selects one branch, and each branch defines the same three names, so the module
// definition below is written once for both looks. The title id picks a string from the shared
// plasma resources, the shape reaches PlasmaRenderThread through the extern in family.h, and the
// defaults routine fills a new record.
constexpr ULONG kTitleId = 1;
const SineShape kPlasmaShape = SineShape::Signed;
constexpr auto kDefaults = ApplyJorvelDefaults;
#elif defined(PLASMA_KESSITH)
constexpr ULONG kTitleId = 2;
const SineShape kPlasmaShape = SineShape::Absolute;
constexpr auto kDefaults = ApplyKessithDefaults;
#else
#error "one of PLASMA_JORVEL, PLASMA_KESSITH must be defined"
#endif

} // namespace somnara::plasma

namespace somnara::framework {

// Designated initialisers must keep the member order of ModuleDefinition. Members not named here,
// such as beginSaving and endSaving, take their defaults.
const ModuleDefinition kModule = {
    .titleStringId = plasma::kTitleId,
    .recordLength = sizeof(plasma::PlasmaSettings),
    .applyDefaults = plasma::kDefaults,
    .setupDialogProc = plasma::PlasmaSetupDlgProc,
    .renderThread = plasma::PlasmaRenderThread,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = offsetof(plasma::PlasmaSettings, framedWindow),
    .lowerCpuLoadOffset = offsetof(plasma::PlasmaSettings, lowerCpuLoad),
    .resources = &plasma::kPlasmaResources,
    .aboutDialogProc = framework::AboutDlgProc,
    .settings = plasma::kPlasmaSettingTable,
};

} // namespace somnara::framework

// The library's description, for hosts that show it.
#if defined(PLASMA_JORVEL)
SOM_API const char MODULE_DESCRIPTION[] = "Jorvel (DIVE) - Somnara module";
#elif defined(PLASMA_KESSITH)
SOM_API const char MODULE_DESCRIPTION[] = "Kessith (DIVE) - Somnara module";
#endif
