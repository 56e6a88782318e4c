// What each family's setup dialog stores on OK, what it refuses, and what its sub-dialogs leave in
// the record; the scripts are in testdata/.
#include "setup_harness.h"

namespace somnara_test {
namespace {

// Colour bytes in the record are blue, green, red.
std::vector<uint8_t> Bgr(uint32_t rgb) {
    // Each cast keeps only the low eight bits, so blue comes first: 0xC8004D gives 4D 00 C8, the
    // order in which the record holds it.
    return {(uint8_t)rgb, (uint8_t)(rgb >> 8), (uint8_t)(rgb >> 16)};
}
// Copies n bytes starting at offset at, without a bounds check, so at + n must not pass the end of
// the record. Slice(r, 44, 15) covers bytes 44 to 58.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& r, size_t at, size_t n) {
    return std::vector<uint8_t>(r.begin() + (long)at, r.begin() + (long)(at + n));
}

TEST(FadeSetup, OkStoresEveryControl) {
    HostSandbox box;
    // Running the title command makes the module store its defaults. The copy has to be taken
    // before the dialog runs, because OK overwrites the same profile entry.
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome ok = RunSetupFile(box, "ambrel", "fade_ok_stores.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    // The dialog's result is the last line printed: 1 after OK, 0 after a cancel.
    EXPECT_EQ(LastLine(ok), "1");
    // StoredRecord gives no value when the profile has no entry under this title; value() then
    // throws, which fails the test instead of reading from an empty record.
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(Word(r, 40), 0u); // enabled
    EXPECT_EQ(r[59], 10);       // fadeLength
    EXPECT_EQ(r[60], 20);       // middlePosition
    EXPECT_EQ(r[61], 255);      // pointCount
    EXPECT_EQ(Word(r, 64), 1u); // lowerCpuLoad
    // This is the last word of the 72-byte record. Word does no length check, so a shorter record
    // would be read past its end.
    EXPECT_EQ(Word(r, 68), 1u); // framedWindow
    // Bytes 44 to 49 are the resolution block and 50 to 58 are three colours of three bytes each.
    // The sub-dialogs change these, the controls checked above do not.
    EXPECT_EQ(Slice(r, 44, 15), Slice(before, 44, 15)) << "resolution and colours untouched";
}

TEST(FadeSetup, RefusedPointCountsKeepTheDialogOpenAndLeadingDigitsAreTaken) {
    HostSandbox box;
    Outcome ambrel = RunSetupFile(box, "ambrel", "fade_points_validation.script");
    ASSERT_EQ(ambrel.status, 0) << ambrel.err;
    EXPECT_EQ(LastLine(ambrel), "1");
    // No default record is made first here, so the entry read back comes from the setup run
    // itself.
    EXPECT_EQ(StoredRecord(box, "Ambrel (DIVE)").value()[61], 12);
}

TEST(FadeSetup, RefusedPointCountStoresNothing) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    // Box 101 is toggled first, so a store by mistake would show in the record. The point count 0
    // makes OK (100) refuse, ENTER closes the message, and Cancel (2) can only be clicked because
    // the dialog stayed open.
    Outcome outcome =
        RunSetupScript(box, "ambrel", "click 101\ntype 111 0\nclick 100\nkey ENTER\nclick 2\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(LastLine(outcome), "0");
    // The whole record is compared, so a change to any field fails the test, not just one to the
    // point count.
    EXPECT_EQ(StoredRecord(box, "Ambrel (DIVE)").value(), before);
}

TEST(FadeSetup, CancelKeepsColourAndResolutionInTheLiveRecordButWritesNothing) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome cancelled = RunSetupFile(box, "ambrel", "fade_cancel_keeps_colour.script");
    ASSERT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_EQ(LastLine(cancelled), "0");
    // The live record ends with the process, so only the profile can be checked here. The
    // LiveRecord test keeps the module loaded and looks at the colour and resolution that remain.
    EXPECT_EQ(StoredRecord(box, "Ambrel (DIVE)").value(), before);
}

TEST(ColorPicker, TypedValuesReachTheSlidersOnlyOnKillFocusAndOkTakesTheSliders) {
    HostSandbox box;
    // Called for its effect only: the defaults are in the profile before the dialog opens.
    DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome ok = RunSetupFile(box, "ambrel", "color_picker_sync.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    // Red 200, green 0 and blue 77 are expected as bytes 4D 00 C8 at offsets 50 to 52.
    EXPECT_EQ(Slice(r, 50, 3), Bgr(0xC8004D)) << "first colour";
}

TEST(ColorPicker, CancelAndEscapeLeaveTheColourByteForByte) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome outcome = RunSetupFile(box, "ambrel", "color_picker_cancel.script");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(StoredRecord(box, "Ambrel (DIVE)").value(), before);
}

// Fields 31104 to 31106 pass their numbers to sliders 31101 to 31103 when they lose the focus.
// Typing in the next field does that for the first two; the last one needs the TAB before its
// slider can be expected at 255.
TEST(ColorPicker, BlackAndWhiteReachTheEnds) {
    HostSandbox box;
    DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    // The first colour is black; make the middle one white through the spin buttons.
    Outcome outcome = RunSetupScript(box, "ambrel",
                                     "click 105\n"
                                     "expect 31101 value 0\nexpect 31102 value 0\n"
                                     "expect 31103 value 0\nexpect 31106 value 0\nclick 31109\n"
                                     "click 107\ntype 31104 255\ntype 31105 255\n"
                                     "type 31106 255\nkey TAB\nexpect 31103 value 255\n"
                                     "click 31108\nexpect 108 color FFFFFF\nclick 107\n"
                                     "expect 31101 value 255\nexpect 31102 value 255\n"
                                     "expect 31103 value 255\nexpect 31104 value 255\n"
                                     "click 31108\nclick 100\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Colours are three bytes apart from offset 50, so the middle one starts at 53.
    EXPECT_EQ(Slice(StoredRecord(box, "Ambrel (DIVE)").value(), 53, 3), Bgr(0xFFFFFF));
}

TEST(ResolutionDialog, WritesTheBlockAtOpeningAndAtEveryChange) {
    HostSandbox box;
    Outcome ok = RunSetupFile(box, "ambrel", "resolution_dialog.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    // The block holds the mode in byte 44, the width as 16 bits at 46 and the height as 16 bits at
    // 48. Mode 3 goes with a chosen size, mode 2 with half of the screen.
    EXPECT_EQ(r[44], 3);
    EXPECT_EQ(Half(r, 46), 1152);
    EXPECT_EQ(Half(r, 48), 864);
}

TEST(ResolutionDialog, HalfOfTheScreenIsWrittenAtOpeningEvenWhenCancelled) {
    HostSandbox box;
    DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    // The defaults hold half of the screen with a custom 400x300; opening writes 512x384 at once,
    // and the setup dialog's OK then stores it although the resolution dialog was cancelled.
    Outcome ok = RunSetupScript(box, "ambrel", "click 102\nclick 32109\nclick 100\n");
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(r[44], 2);
    // Half of the 1024x768 screen: 1024 / 2 = 512 and 768 / 2 = 384, in place of the default
    // 400x300.
    EXPECT_EQ(Half(r, 46), 512);
    EXPECT_EQ(Half(r, 48), 384);
}

TEST(ResolutionDialog, OddScreenSizesDropTheRemainder) {
    HostSandbox box;
    DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    // Integer halves: 1025 / 2 = 512 and 767 / 2 = 383. The text shown in the dialog and the
    // stored numbers must agree.
    WriteFile(box.File("odd.script"), "click 102\nexpect 32114 text 512x383\nclick 32108\n"
                                      "click 100\n");
    // Started through box.Run directly because RunSetupScript has no way to pass a screen size.
    Outcome ok = box.Run({"--headless", "--screen", "1025x767", "setup", "ambrel", "--script",
                          box.File("odd.script")});
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(Half(r, 46), 512);
    EXPECT_EQ(Half(r, 48), 383);
}

TEST(IfsSetup, LimitsOfPointsAndDelayAndTheTimerEnablesTheDelay) {
    HostSandbox box;
    DefaultRecord(box, "harnow", "Harnow (DIVE)");
    Outcome ok = RunSetupFile(box, "harnow", "ifs_validation.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(LastLine(ok), "1");
    std::vector<uint8_t> r = StoredRecord(box, "Harnow (DIVE)").value();
    // This family has its own layout: the point count is a 32-bit word at 52, where the fade
    // record has a single byte at 61 that could not hold 100000.
    EXPECT_EQ(Word(r, 52), 100000u); // pointCount
    EXPECT_EQ(Word(r, 56), 1u);      // skipFrames
    EXPECT_EQ(Word(r, 60), 1u);      // hiResTimer
    // The delay is a 16-bit number, and 99 is the upper end of the range 2 to 99.
    EXPECT_EQ(Half(r, 64), 99);      // frameDelay
    EXPECT_EQ(Word(r, 68), 1u);      // framedWindow
}

TEST(IfsSetup, EmptyDelayBlocksOkWithTheTimerUnchecked) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "harnow", "Harnow (DIVE)");
    // The delay field 109 takes text only while timer box 107 is checked, so the script checks the
    // box, empties the field and unchecks it again. OK still refuses the empty delay. The box is
    // then checked once more to type 2, and unchecked before the final OK.
    Outcome outcome = RunSetupScript(box, "harnow",
                                     "click 107\ntype 109\nclick 107\nexpect 109 enabled 0\n"
                                     "click 100\nexpect message Frame delay must be between 2 "
                                     "and 99\nkey ENTER\ntype 103 12abc\nclick 107\ntype 109 "
                                     "2\nclick 107\nclick 100\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<uint8_t> r = StoredRecord(box, "Harnow (DIVE)").value();
    // Only the leading digits of 12abc count.
    EXPECT_EQ(Word(r, 52), 12u);
    EXPECT_EQ(Half(r, 64), 2);
    // Four clicks on the box bring it back to unchecked, yet the delay of 2 is stored all the
    // same.
    EXPECT_EQ(Word(r, 60), 0u);
}

TEST(PlasmaSetup, OkStoresTheFlagsAndTheColourPickersColour) {
    for (auto [module, title] :
         {std::pair{"jorvel", "Jorvel (DIVE)"}, std::pair{"kessith", "Kessith (DIVE)"},
          std::pair{"fluid", "Fluid (DIVE)"}}) {
        // A new sandbox for each module keeps the profiles apart, so no record from an earlier
        // round can be read by mistake.
        HostSandbox box;
        std::vector<uint8_t> before = DefaultRecord(box, module, title);
        Outcome ok = RunSetupFile(box, module, "plasma_ok_stores.script");
        ASSERT_EQ(ok.status, 0) << module << ok.err;
        std::vector<uint8_t> r = StoredRecord(box, title).value();
        // Only the middle colour changes, stored as 03 02 01. The checks below hold the three
        // bytes before it and the six after it to their defaults.
        EXPECT_EQ(Slice(r, 53, 3), Bgr(0x010203)) << module;
        EXPECT_EQ(Word(r, 64), 1u) << module;
        EXPECT_EQ(Word(r, 68), 1u) << module;
        EXPECT_EQ(Word(r, 40), 0u) << module;
        EXPECT_EQ(Slice(r, 50, 3), Slice(before, 50, 3)) << module;
        EXPECT_EQ(Slice(r, 56, 6), Slice(before, 56, 6)) << module;
    }
}

TEST(AboutBoxes, PlasmaFillsInTheTitleFluidKeepsItsOwn) {
    // The quotation marks are part of the searched text: "Fluid" with its closing mark cannot
    // match "Fluid (DIVE)".
    for (auto [module, title] :
         {std::pair{"jorvel", "\"Jorvel (DIVE)\""}, std::pair{"fluid", "\"Fluid\""},
          std::pair{"kessith", "\"Kessith (DIVE)\""}}) {
        HostSandbox box;
        Outcome outcome = RunSetupFile(box, module, "plasma_about.script");
        ASSERT_EQ(outcome.status, 0) << module << outcome.err;
        EXPECT_NE(outcome.out.find("dialog 200 \"About\""), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find(std::string("text ") + title), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("???"), std::string::npos) << outcome.out;
        EXPECT_EQ(LastLine(outcome), "0");
    }
}

TEST(AboutBoxes, EveryModuleButTheStubHasOneThatOkAndEscapeClose) {
    struct Case {
        const char* module;
        const char* aboutButton;
        const char* titleLine;
    };
    // The button number and the title line differ by module: some boxes show the title with
    // (DIVE), others the bare name.
    for (Case c : {Case{"ambrel", "112", "Ambrel (DIVE)"}, Case{"feltrix", "112", "Feltrix (DIVE)"},
                   Case{"harnow", "104", "Harnow"}, Case{"lorimet", "103", "Lorimet"},
                   Case{"blobs", "103", "Blobs"}}) {
        HostSandbox box;
        // The box is opened twice, closed first by its button 1 and then by ESCAPE. The last click
        // 2 must reach the setup dialog again, so it also shows that ESCAPE closed only the box.
        std::string script = std::string("click ") + c.aboutButton +
                             "\nexpect caption About\ndump\nclick 1\n" + "click " + c.aboutButton +
                             "\nkey ESCAPE\nclick 2\n";
        Outcome outcome = RunSetupScript(box, c.module, script);
        ASSERT_EQ(outcome.status, 0) << c.module << outcome.err;
        EXPECT_NE(outcome.out.find(std::string("\"") + c.titleLine + "\""), std::string::npos)
            << outcome.out;
        EXPECT_NE(outcome.out.find("\"Somnara module\""), std::string::npos) << outcome.out;
        EXPECT_EQ(LastLine(outcome), "0");
    }
}

TEST(LorimetSetup, ArmIsSpeedLessOneAndTheRightEndStoresFiftyOne) {
    HostSandbox box;
    DefaultRecord(box, "lorimet", "Lorimet (DIVE)");
    Outcome ok = RunSetupFile(box, "lorimet", "lorimet_ok_stores.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Lorimet (DIVE)").value();
    // The slider runs from 0 to 50 and the record holds its position plus one, so the right end
    // gives 50 + 1 = 51.
    EXPECT_EQ(Word(r, 44), 51u);
    EXPECT_EQ(Word(r, 48), 1u);
    EXPECT_EQ(Slice(r, 52, 3), Bgr(0xFF0000));
    // This second run shares the sandbox, so it opens with the stored 51 and must show the slider
    // at 50. Moving it to 0 stores 0 + 1 = 1.
    Outcome left = RunSetupScript(box, "lorimet", "expect 102 value 50\nslide 102 0\nclick 100\n");
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(Word(StoredRecord(box, "Lorimet (DIVE)").value(), 44), 1u);
}

TEST(BlobsSetup, PreviewFollowsTheMixBoxesAndOkStoresThem) {
    HostSandbox box;
    DefaultRecord(box, "blobs", "Blobs (DIVE)");
    Outcome ok = RunSetupFile(box, "blobs", "blobs_preview.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    std::vector<uint8_t> r = StoredRecord(box, "Blobs (DIVE)").value();
    EXPECT_EQ(Word(r, 44), 0u); // speed
    EXPECT_EQ(Word(r, 48), 0u); // mixRed
    EXPECT_EQ(Word(r, 52), 0u); // mixGreen
    EXPECT_EQ(Word(r, 56), 0u); // mixBlue
    EXPECT_EQ(Word(r, 60), 1u); // framedWindow
}

TEST(BlobsSetup, CancelAfterTogglingLeavesTheRecord) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "blobs", "Blobs (DIVE)");
    Outcome outcome = RunSetupFile(box, "blobs", "blobs_cancel.script");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(LastLine(outcome), "0");
    // The comparison takes in every byte, so a mix box toggled before the cancel must not have
    // reached the profile.
    EXPECT_EQ(StoredRecord(box, "Blobs (DIVE)").value(), before);
}

TEST(Keyboard, TabEnterMnemonicsAndArrowsReachTheControls) {
    HostSandbox box;
    std::vector<uint8_t> before = DefaultRecord(box, "ambrel", "Ambrel (DIVE)");
    Outcome ok = RunSetupFile(box, "ambrel", "keyboard.script");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(LastLine(ok), "1");
    std::vector<uint8_t> r = StoredRecord(box, "Ambrel (DIVE)").value();
    EXPECT_EQ(Word(r, 64), 1u); // lowerCpuLoad by Alt+L
    EXPECT_EQ(Word(r, 68), 1u); // framedWindow by Alt+W
    EXPECT_EQ(r[60], 51);       // middlePosition moved twice by the arrow key
    EXPECT_EQ(r[61], 7);
    // The slice starts at 50, after the resolution block, because opening the resolution dialog
    // rewrites bytes of that block even without a choice.
    EXPECT_EQ(Slice(r, 50, 9), Slice(before, 50, 9)) << "the colour picker was escaped";
    EXPECT_EQ(r[44], 2) << "opening the resolution dialog wrote half of the 1024x768 screen";
    EXPECT_EQ(Half(r, 46), 512);
    EXPECT_EQ(Half(r, 48), 384);
}

} // namespace
} // namespace somnara_test
