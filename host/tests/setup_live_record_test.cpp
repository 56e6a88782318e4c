// Inside one process, as a host keeps a module loaded: what the colour and resolution dialogs
// change stays in the live record after the setup dialog is cancelled. The profile is untouched,
// the next opening of the dialog shows the changes, and the next start of saving uses them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "os2/all.h"
#include "somnara/profile.h"
#include "somnara/saver_protocol.h"
#include "somnara/script.h"
#include "somnara/video.h"

namespace {

namespace fs = std::filesystem;
using somnara::protocol::SaverProc;

std::vector<uint8_t> StoredRecord(const std::string& profile, const std::string& key) {
    std::vector<somnara::platform::ProfileEntry> entries;
    std::string error;
    EXPECT_TRUE(somnara::platform::ReadProfileEntries(profile, entries, error)) << error;
    for (const auto& entry : entries)
        if (entry.key == key) return entry.value;
    return {};
}

intptr_t ScriptedSetup(SaverProc proc, HAB hab, const std::string& script) {
    somnara::platform::ScriptOutcome loaded = somnara::platform::LoadDialogScript(script, "test");
    EXPECT_EQ(loaded.status, 0) << loaded.message;
    somnara::platform::StartDialogScript();
    intptr_t result = proc(somnara::protocol::kShowSetup, hab, 0, "Somnara", nullptr);
    somnara::platform::ScriptOutcome outcome = somnara::platform::FinishDialogScript();
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    return result;
}

TEST(LiveRecord, CancelledSetupKeepsSubDialogChangesForTheNextOpeningAndTheNextStart) {
    std::string pattern = (fs::temp_directory_path() / "somnara-live-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::string profile = (folder / "profile.db").string();
    setenv("SOMNARA_USER_PROFILE", profile.c_str(), 1);

    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    void* library = dlopen(SOMNARA_MODULE_DIR "/ambrel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto proc = reinterpret_cast<SaverProc>(dlsym(library, somnara::protocol::kSaverProcSymbol));
    ASSERT_NE(proc, nullptr);

    char title[64] = {};
    proc(somnara::protocol::kGetTitle, hab, 0, "Somnara", title); // loads and stores the defaults
    const std::vector<uint8_t> stored = StoredRecord(profile, "Ambrel (DIVE)");
    ASSERT_EQ(stored.size(), 72u);

    // A new middle colour (red 16, green 32, blue 48; the palette holds it exactly) and a custom
    // 640x480, then Cancel.
    EXPECT_EQ(ScriptedSetup(proc, hab,
                            "click 107\nslide 31101 16\nslide 31102 32\nslide 31103 48\n"
                            "click 31108\nclick 102\nclick 32112\nselect 32113 640x480\n"
                            "click 32108\nclick 101\nclick 2\n"),
              0);
    EXPECT_EQ(StoredRecord(profile, "Ambrel (DIVE)"), stored) << "Cancel writes nothing";

    // The next opening shows them; the check box change was not kept.
    EXPECT_EQ(ScriptedSetup(proc, hab,
                            "expect 108 color 102030\nexpect 101 checked 1\nclick 102\n"
                            "expect 32112 checked 1\nexpect 32114 text 640x480\nclick 32109\n"
                            "key ESCAPE\n"),
              0);
    EXPECT_EQ(StoredRecord(profile, "Ambrel (DIVE)"), stored);

    // The next start renders at the custom size through a palette holding the new colour.
    ULONG width = 0, height = 0;
    bool paletteHasColour = false;
    std::atomic<bool> seen{false};
    somnara::platform::SetFrameRecorder([&](const somnara::platform::RecordedFrame& frame) {
        if (seen.load()) return;
        width = frame.width;
        height = frame.height;
        for (int i = 0; i < 256; ++i)
            if (frame.palette[i].bBlue == 48 && frame.palette[i].bGreen == 32 &&
                frame.palette[i].bRed == 16)
                paletteHasColour = true;
        seen.store(true);
    });
    LONG priority = 0;
    proc(somnara::protocol::kBeginSaving, hab, 0, "Somnara", &priority);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!seen.load() && std::chrono::steady_clock::now() < deadline) {
        QMSG q{};
        if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &q);
        else
            DosSleep(1);
    }
    proc(somnara::protocol::kEndSaving, hab, 0, "Somnara", nullptr);
    somnara::platform::SetFrameRecorder({});
    ASSERT_TRUE(seen.load()) << "no frame was shown";
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    EXPECT_TRUE(paletteHasColour);
    EXPECT_EQ(StoredRecord(profile, "Ambrel (DIVE)"), stored);
    fs::remove_all(folder);
}

} // namespace
