// The host's entry point: every request code, the one-time loading of title and settings, and
// where the settings are read and written.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/module.h"

// What argument points to depends on the request. As the tests use them: 1 shows the setup dialog,
// 2 begins saving (a LONG priority), 3 ends it, 4 fills a title buffer, 5 reads and 6 writes the
// 32-bit enabled flag, and 7 selects a profile by path, with null for the user profile.
SOM_API intptr_t APIENTRY SAVER_PROC(ULONG request, HAB anchorBlock, HWND ownerWindow,
                                     const char* applicationName, void* argument);
SOM_API const unsigned char MODULESOURCE_VERSION[4];

namespace somnara::framework {

namespace {

// A 56-byte record: the header, then a word the defaults set, then padding.
constexpr ULONG kRecordLength = 56;
// The word directly behind the enabled flag, which takes up bytes 40 to 43.
constexpr size_t kDefaultedWordOffset = 44;
constexpr uint32_t kDefaultedWord = 0xCAFE0042;

// Sets this one word and nothing else, so the version, title and enabled flag the tests expect in
// a default record have to come from the framework.
void ApplyTestDefaults(BYTE* record) {
    std::memcpy(record + kDefaultedWordOffset, &kDefaultedWord, 4);
}

struct SavingCalls {
    int begins = 0;
    int ends = 0;
    // -1 is a value no test passes as a priority, so it shows that beginSaving has not run.
    LONG priorityAtBegin = -1;
};
SavingCalls savingCalls;

// Takes the flag at the moment of the call; reading it after the request returned could not show
// whether it was stored before or after this hook.
void TestBeginSaving() {
    ++savingCalls.begins;
    savingCalls.priorityAtBegin = State().priorityFlag;
}
void TestEndSaving() {
    ++savingCalls.ends;
}

// The setup dialog ends at once with the result it is told, noting what it was created with.
ULONG setupResult = 1;
const void* setupCreateParams = nullptr;
// Dismissing the dialog while it is still being initialised lets the request return without any
// user input.
MRESULT APIENTRY TestSetupDlgProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
    if (message == WM_INITDLG) {
        setupCreateParams = PVOIDFROMMP(mp2);
        WinDismissDlg(dialog, setupResult);
        return 0;
    }
    return WinDefDlgProc(dialog, message, mp1, mp2);
}

// The definition names string 5 as the title. String 4 is there so that a lookup with the wrong id
// yields a visibly different text.
const STRINGRES kStrings[] = {{4, "Other (DIVE)"}, {5, "Dispatch (DIVE)"}};
const DLGCONTROL kSetupControls[] = {
    {DLGK_FRAME, 100, "Setup", 10, 10, 100, 60, FCS_TITLEBAR | FCS_DLGBORDER, {}, 0},
};
const DLGTEMPLATE kSetupDialog = {100, 1, kSetupControls};
const DLGTEMPLATE* const kDialogs[] = {&kSetupDialog};
const MODULERESOURCES kResources = {kStrings, 2, kDialogs, 1};

} // namespace

// The unnamed namespace is closed around this definition because a name inside one has internal
// linkage and could not be reached from another source file. The saving hooks only count their
// calls, so no render thread is needed.
const ModuleDefinition kModule = {
    .titleStringId = 5,
    .recordLength = kRecordLength,
    .alwaysDisabled = false,
    .applyDefaults = ApplyTestDefaults,
    .setupDialogProc = TestSetupDlgProc,
    .renderThread = nullptr,
    .sizeRule = ImageSizeRule::Fixed,
    .fixedWidth = 320,
    .fixedHeight = 240,
    .framedWindowOffset = 48,
    .lowerCpuLoadOffset = -1,
    .beginSaving = TestBeginSaving,
    .endSaving = TestEndSaving,
    .resources = &kResources,
    .aboutDialogProc = nullptr,
};

namespace {

namespace fs = std::filesystem;

constexpr HAB kAnchorBlock = 0x51;
constexpr HWND kOwner = 0x61;
const char kApplication[] = "Somnara";

// Lays out a record by hand: version in bytes 0 to 3, title in 4 to 36, enabled flag in 40 to 43.
// The fill value stays visible in bytes 37 to 39 and from 44 on, which marks a record as not made
// by the defaults.
std::vector<uint8_t> Record(uint32_t version, const char* title, uint32_t enabled,
                            uint8_t fill = 0) {
    std::vector<uint8_t> record(kRecordLength, fill);
    std::memcpy(record.data(), &version, 4);
    // The title field is cleared whatever the fill, so a title of up to 32 characters keeps its
    // terminating zero.
    std::memset(record.data() + 4, 0, 33);
    std::memcpy(record.data() + 4, title, std::strlen(title));
    std::memcpy(record.data() + 40, &enabled, 4);
    return record;
}

// The record a first load is expected to produce and store: enabled, zero padding, and the word
// from ApplyTestDefaults.
std::vector<uint8_t> DefaultRecord() {
    std::vector<uint8_t> record = Record(kSettingsVersion, "Dispatch (DIVE)", 1);
    std::memcpy(record.data() + kDefaultedWordOffset, &kDefaultedWord, 4);
    return record;
}

// Gives each test its own folder and user profile and a freshly built module state. State() is
// shared by the whole process, so without the reset a test would see the title and settings loaded
// by the one before.
class DispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dispatcher-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why the pattern is a writable string.
        folder_ = mkdtemp(pattern.data());
        userProfile_ = (folder_ / "user.db").string();
        setenv("SOMNARA_USER_PROFILE", userProfile_.c_str(), 1);
        // Comes after userProfile_ is set, since the reset also deletes that file.
        ResetModule();
    }
    // The module as it stands right after its load routine, with an empty user profile.
    void ResetModule() {
        // Being static, this is read once, before the first reset wipes the state. Later resets
        // reuse it, even after a test has set the live handle to 0.
        static const HMODULE registered = State().moduleHandle; // from the load routine
        moduleHandle_ = registered;
        // Rebuilds the object at the same address, so every reference State() hands out stays
        // usable. The new object has lost the load routine's handle, which is therefore put back.
        std::destroy_at(&State());
        std::construct_at(&State());
        State().moduleHandle = registered;
        savingCalls = {};
        fs::remove(userProfile_);
    }
    void TearDown() override {
        unsetenv("SOMNARA_USER_PROFILE");
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    intptr_t Call(ULONG request, void* argument = nullptr) {
        return SAVER_PROC(request, kAnchorBlock, kOwner, kApplication, argument);
    }
    std::string File(const char* name) const { return (folder_ / name).string(); }

    // Gives nullopt both for a profile that does not open and for a key that is not there. The
    // value is read in two steps: a call without a buffer asks for the length, a second one
    // fetches the bytes.
    static std::optional<std::vector<uint8_t>> Stored(const std::string& path,
                                                      const char* key = "Dispatch (DIVE)") {
        const HINI ini = PrfOpenProfile(0, path.c_str());
        if (ini == 0) return std::nullopt;
        ULONG length = 0;
        std::optional<std::vector<uint8_t>> value;
        if (PrfQueryProfileData(ini, kApplication, key, nullptr, &length)) {
            value.emplace(length);
            PrfQueryProfileData(ini, kApplication, key, value->data(), &length);
        }
        PrfCloseProfile(ini);
        return value;
    }
    // A failed ASSERT returns from this helper only, not from the test that called it, and needs a
    // function returning void.
    static void Store(const std::string& path, const std::vector<uint8_t>& value) {
        const HINI ini = PrfOpenProfile(0, path.c_str());
        ASSERT_NE(ini, 0u);
        ASSERT_TRUE(PrfWriteProfileData(ini, kApplication, "Dispatch (DIVE)",
                                        const_cast<uint8_t*>(value.data()), value.size()));
        PrfCloseProfile(ini);
    }
    // Returns a copy, so a snapshot taken before a request does not change with the live settings.
    static std::vector<uint8_t> Live() {
        return std::vector<uint8_t>(State().settings, State().settings + kRecordLength);
    }

    HMODULE moduleHandle_ = 0;
    fs::path folder_;
    std::string userProfile_;
};

// The four bytes are two little-endian 16-bit words, 6 and 2.
TEST_F(DispatcherTest, VersionWordIsSixThenTwo) {
    EXPECT_EQ(std::vector<uint8_t>(MODULESOURCE_VERSION, MODULESOURCE_VERSION + 4),
              (std::vector<uint8_t>{0x06, 0x00, 0x02, 0x00}));
}

TEST_F(DispatcherTest, LoadRoutineRegisteredTheResources) {
    EXPECT_NE(moduleHandle_, 0u);
    EXPECT_EQ(SomQueryModuleResources(moduleHandle_), &kResources);
}

TEST_F(DispatcherTest, FirstGetTitleLoadsTitleAndStoresDefaultsInTheUserProfile) {
    char title[32];
    // Filled with x so that the string comparison also proves the terminating zero was written.
    std::memset(title, 'x', sizeof title);
    EXPECT_EQ(Call(4, title), reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "Dispatch (DIVE)");
    EXPECT_EQ(State().anchorBlock, kAnchorBlock);
    EXPECT_EQ(State().ownerWindow, kOwner);
    EXPECT_EQ(State().applicationName, kApplication);
    EXPECT_NE(State().settingsLoaded, 0u);
    EXPECT_EQ(Stored(userProfile_), DefaultRecord());
    EXPECT_EQ(Live(), DefaultRecord());
}

// Selecting a profile must not trigger the load, or the defaults would already be stored before
// the host's choice took effect. The next request, here 5, loads and writes to the selected file.
TEST_F(DispatcherTest, SelectProfileFirstLoadsNothing) {
    const std::string privateProfile = File("private.db");
    EXPECT_EQ(Call(7, const_cast<char*>(privateProfile.c_str())), 0);
    EXPECT_STREQ(State().profileFileName, privateProfile.c_str());
    EXPECT_EQ(State().settingsLoaded, 0u);
    EXPECT_STREQ(State().title, "");
    EXPECT_EQ(State().anchorBlock, kAnchorBlock); // the host's values are kept all the same
    EXPECT_FALSE(fs::exists(privateProfile));
    EXPECT_FALSE(fs::exists(userProfile_));

    uint32_t enabled = 7;
    EXPECT_EQ(Call(5, &enabled), 1);
    EXPECT_EQ(Stored(privateProfile), DefaultRecord());
    EXPECT_FALSE(fs::exists(userProfile_));
}

// Values other than 0 and 1 must come back unchanged, not reduced to a truth value. The result is
// narrowed to 32 bits so that 0xFFFFFFFF compares equal whether or not it was sign-extended on the
// way.
TEST_F(DispatcherTest, EnabledFlagIsReportedAndStoredAsGiven) {
    for (uint32_t value : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        uint32_t given = value;
        Call(6, &given);
        // A value not in the list, so a flag that was never written cannot pass for a reported
        // one.
        uint32_t reported = 12345;
        EXPECT_EQ(static_cast<uint32_t>(Call(5, &reported)), value);
        EXPECT_EQ(reported, value);
        std::vector<uint8_t> expected = DefaultRecord();
        std::memcpy(expected.data() + 40, &value, 4);
        EXPECT_EQ(Stored(userProfile_), expected) << value;
    }
    EXPECT_NE(Call(6, nullptr), 1) << "no flag given: nothing to store";
}

TEST_F(DispatcherTest, ShowSetupRunsDialog100AndReturnsItsResult) {
    const HAB anchorBlock = WinInitialize(0); // the host's thread has a message queue
    WinCreateMsgQueue(anchorBlock, 0);
    for (ULONG result : {1u, 0u}) {
        setupResult = result;
        // Cleared each round, so the pointer noted in the first cannot satisfy the check in the
        // second.
        setupCreateParams = nullptr;
        // Owner 0 is passed instead of kOwner, which is a made-up number and not a window.
        EXPECT_EQ(SAVER_PROC(1, kAnchorBlock, 0, kApplication, nullptr),
                  static_cast<intptr_t>(result));
        EXPECT_EQ(setupCreateParams, kApplication)
            << "the application name is the creation parameter";
        EXPECT_NE(State().settingsLoaded, 0u);
    }
}

TEST_F(DispatcherTest, BeginSavingStoresThePriorityFlagFirst) {
    LONG priority = 31;
    Call(2, &priority);
    EXPECT_EQ(savingCalls.begins, 1);
    EXPECT_EQ(savingCalls.priorityAtBegin, 31);
    EXPECT_EQ(State().priorityFlag, 31);
    EXPECT_NE(State().settingsLoaded, 0u);
}

TEST_F(DispatcherTest, EndSavingLeavesTheSettingsAlone) {
    // Loads the settings beforehand; otherwise the load itself could change the record between the
    // two snapshots.
    Call(5);
    const std::vector<uint8_t> before = Live();
    const auto storedBefore = Stored(userProfile_);
    Call(3);
    EXPECT_EQ(savingCalls.ends, 1);
    EXPECT_EQ(savingCalls.begins, 0);
    EXPECT_EQ(Live(), before);
    EXPECT_EQ(Stored(userProfile_), storedBefore);
}

TEST_F(DispatcherTest, UnlistedCodesSoundTheAlarmAfterLoading) {
    for (ULONG code : {0u, 8u, 0x1000u, 0xFFFFFFFFu}) {
        // Each code starts from an unloaded module, so the settings found afterwards were loaded
        // by that very request.
        ResetModule();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Call(code), 0);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("alarm error"), std::string::npos) << code << ": " << errors;
        EXPECT_NE(State().settingsLoaded, 0u) << code;
        EXPECT_STREQ(State().title, "Dispatch (DIVE)");
        EXPECT_EQ(Stored(userProfile_), DefaultRecord()) << code;
        EXPECT_EQ(savingCalls.begins + savingCalls.ends, 0);
    }
}

// The title doubles as the key the settings are stored under, so without it nothing may be loaded
// or written. settingsLoaded stays 0, which lets the next request try again once the handle is
// back.
TEST_F(DispatcherTest, MissingTitleStaysEmptyAndIsTriedAgain) {
    State().moduleHandle = 0; // no string table to be found
    char title[32] = "previous";
    EXPECT_EQ(Call(4, title), reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "");
    EXPECT_EQ(State().settingsLoaded, 0u);
    uint32_t flag = 1;
    Call(6, &flag); // nothing may be written under an empty key
    EXPECT_FALSE(fs::exists(userProfile_));

    State().moduleHandle = moduleHandle_;
    EXPECT_EQ(Call(5), 1);
    EXPECT_STREQ(State().title, "Dispatch (DIVE)");
    EXPECT_EQ(Stored(userProfile_), DefaultRecord());
}

TEST_F(DispatcherTest, LaterProfileSelectionOnlyMovesTheWrites) {
    const std::string first = File("first.db"), second = File("second.db");
    // Differs from the defaults in the enabled flag and the 0x5A fill, so reading it by mistake
    // would show in Live().
    std::vector<uint8_t> secondRecord = Record(kSettingsVersion, "Dispatch (DIVE)", 0, 0x5A);
    Store(second, secondRecord);

    Call(7, const_cast<char*>(first.c_str()));
    Call(4, nullptr);
    ASSERT_EQ(Stored(first), DefaultRecord());

    Call(7, const_cast<char*>(second.c_str()));
    EXPECT_EQ(Live(), DefaultRecord()) << "a later selection must not re-read the settings";
    EXPECT_EQ(Call(5), 1);
    uint32_t flag = 1;
    Call(6, &flag);
    // The whole live record is written, not just the flag: the 0x5A bytes stored there before are
    // gone.
    EXPECT_EQ(Stored(second), DefaultRecord());
    EXPECT_EQ(Stored(first), DefaultRecord());

    // Null: the user profile from now on.
    Call(7, nullptr);
    EXPECT_STREQ(State().profileFileName, "");
    flag = 0;
    Call(6, &flag);
    std::vector<uint8_t> disabled = DefaultRecord();
    // The flag is little-endian, so clearing its lowest byte turns 1 into 0.
    disabled[40] = 0;
    EXPECT_EQ(Stored(userProfile_), disabled);
    EXPECT_EQ(Stored(second), DefaultRecord());
}

TEST_F(DispatcherTest, ProfilesThatCannotBeOpenedFallBackToTheUserProfile) {
    const std::string notes = File("notes.txt");
    std::ofstream(notes) << "not a profile\n";
    const std::string tooLong(300, 'p');
    // Three ways to fail: a file that is not a profile, a folder that does not exist, and a
    // 300-character name. The reset removes the user profile each round, so every path has to
    // bring it back by itself.
    for (const std::string& path : {notes, File("missing-folder/p.db"), tooLong}) {
        ResetModule();
        Call(7, const_cast<char*>(path.c_str()));
        Call(5);
        EXPECT_EQ(Stored(userProfile_), DefaultRecord()) << path;
    }
}

TEST_F(DispatcherTest, NotesFileUsedAsProfileIsKept) {
    const std::string notes = File("notes.txt");
    std::ofstream(notes) << "not a profile\n";
    Call(7, const_cast<char*>(notes.c_str()));
    uint32_t flag = 0;
    Call(6, &flag);
    // Read in binary mode and compared in full, so even an appended byte would be noticed.
    std::ifstream in(notes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a profile\n");
}

} // namespace

} // namespace somnara::framework
