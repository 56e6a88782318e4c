// `somnara setup` on a real display: on an Xvfb of its own (skipped where it is missing) the
// dialogs open as windows of their own, sized from their templates in dialog units, and a script
// drives them through the same input path as headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../../platform/tests/xvfb_server.h"
#include "setup_harness.h"

namespace somnara_test {
namespace {

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::string bytes = ReadFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (uint32_t)(uint8_t)bytes[at] << 24 | (uint32_t)(uint8_t)bytes[at + 1] << 16 |
               (uint32_t)(uint8_t)bytes[at + 2] << 8 | (uint32_t)(uint8_t)bytes[at + 3];
    };
    return {be(16), be(20)};
}

TEST(SetupOnScreen, DialogsOpenAsWindowsSizedInDialogUnits) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server("1024x768x24");
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    HostSandbox box;
    const std::string setupShot = box.File("setup.png"), colorShot = box.File("color.png");
    WriteFile(box.File("onscreen.script"), "shot " + setupShot + "\nclick 105\nshot " + colorShot +
                                               "\nslide 31102 99\nclick 31108\n" +
                                               "expect 106 color 006300\nclick 100\n");
    const std::string command =
        "env -u SDL_VIDEODRIVER -u SOMNARA_HEADLESS SOMNARA_USER_PROFILE='" + box.userProfile() +
        "' DISPLAY=" + server.display() +
        " '" SOMNARA_BINARY_DIR "/bin/somnara' setup "
        "ambrel --script '" +
        box.File("onscreen.script") + "' > '" + box.File("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadFile(box.File("out"));
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(Lines(log).back(), "1") << log;
    // 190 x 223 and 325 x 90 dialog units of a 7 x 13 pixel font.
    EXPECT_EQ(PngSize(setupShot), std::make_pair(332u, 362u));
    EXPECT_EQ(PngSize(colorShot), std::make_pair(568u, 146u));
    std::vector<uint8_t> record = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(record[50], 0x00);
    EXPECT_EQ(record[51], 0x63);
    EXPECT_EQ(record[52], 0x00);
}

} // namespace
} // namespace somnara_test
