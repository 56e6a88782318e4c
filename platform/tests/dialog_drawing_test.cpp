// How dialog controls are drawn, read back from the dialog's picture: group boxes, with and
// without a title, and the face along the dialog's edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os2/resources.h"
#include "os2/win.h"
#include "png_pixels.h"
#include "somnara/display.h"
#include "somnara/script.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFace = 0xCCCCCC, kShadow = 0x808080;
constexpr ULONG kDialogId = 100, kNoId = 0xFFFF;

// Left: a titled box and an untitled one of the same place and height side by side. Right: two
// untitled boxes stacked as a template frames swatches, each 18 units high, 16 apart.
const DLGCONTROL kControls[] = {
    {DLGK_FRAME, kDialogId, "Frames", 0, 0, 160, 70, FCS_TITLEBAR | FCS_DLGBORDER, {}, 0},
    {DLGK_GROUPBOX, kNoId, "Title", 4, 10, 40, 50, WS_VISIBLE, {}, 0},
    {DLGK_GROUPBOX, kNoId, nullptr, 50, 10, 40, 50, WS_VISIBLE, {}, 0},
    {DLGK_GROUPBOX, kNoId, nullptr, 100, 36, 50, 18, WS_VISIBLE, {}, 0},
    {DLGK_GROUPBOX, kNoId, nullptr, 100, 20, 50, 18, WS_VISIBLE, {}, 0},
};
const DLGTEMPLATE kTemplate = {kDialogId, 5, kControls};
const DLGTEMPLATE* const kDialogs[] = {&kTemplate};
const MODULERESOURCES kResources = {nullptr, 0, kDialogs, 1};

class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        somnara::platform::DisplayOptions options;
        options.headless = true;
        ASSERT_TRUE(somnara::platform::ConfigureDisplay(options));
    }
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new Environment);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The rows, top to bottom, where column x holds shadow.
    std::vector<int> ShadowRows(int x) const {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y)
            if (At(x, y) == kShadow) rows.push_back(y);
        return rows;
    }
};

class DialogDrawing : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const HAB hab = WinInitialize(0);
        const HMQ queue = WinCreateMsgQueue(hab, 0);
        const HMODULE module = SomRegisterModule(&kResources);
        const fs::path path = fs::path(::testing::TempDir()) / "dialog-drawing.png";
        const auto loaded = somnara::platform::LoadDialogScript(
            "shot " + path.string() + "\nkey escape\n", "drawing");
        ASSERT_EQ(loaded.status, 0) << loaded.message;
        somnara::platform::StartDialogScript();
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, module, kDialogId, nullptr);
        const auto outcome = somnara::platform::FinishDialogScript();
        ASSERT_EQ(outcome.status, 0) << outcome.message;
        int type = 0;
        ASSERT_TRUE(somnara_test::ReadPng(path.string(), picture.width, picture.height, type,
                                          picture.pixels));
        fs::remove(path);
        SomUnregisterModule(module);
        WinDestroyMsgQueue(queue);
        WinTerminate(hab);
    }
    // Column at a fraction of the width.
    static int Column(double fraction) { return int(picture.width * fraction); }
    static Picture picture;
};
Picture DialogDrawing::picture;

TEST_F(DialogDrawing, AnUntitledGroupBoxDrawsItsTopWhereATitledOneDoes) {
    const std::vector<int> titled = picture.ShadowRows(Column(38.0 / 160));
    const std::vector<int> untitled = picture.ShadowRows(Column(84.0 / 160));
    ASSERT_FALSE(titled.empty());
    ASSERT_FALSE(untitled.empty());
    EXPECT_EQ(untitled.front(), titled.front());
    EXPECT_EQ(untitled.back(), titled.back());
}

TEST_F(DialogDrawing, StackedUntitledGroupBoxesStayApart) {
    // Top and bottom line of each box, in that order, with face between the first box's bottom
    // edge and the second box's top.
    const int x = Column(125.0 / 160);
    const std::vector<int> rows = picture.ShadowRows(x);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1] - rows[0], rows[3] - rows[2]) << "both boxes are as high";
    int faceRows = 0;
    for (int y = rows[1] + 1; y < rows[2]; ++y)
        faceRows += picture.At(x, y) == kFace;
    EXPECT_GT(faceRows, 0);
}

TEST_F(DialogDrawing, TheEdgesOfTheDialogAreFace) {
    for (int x = 0; x < picture.width; ++x) {
        EXPECT_EQ(picture.At(x, 0), kFace) << "top, column " << x;
        EXPECT_EQ(picture.At(x, picture.height - 1), kFace) << "bottom, column " << x;
    }
}

} // namespace
