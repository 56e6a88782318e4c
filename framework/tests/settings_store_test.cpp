// Loading and validating the settings record: what is accepted as read, what is replaced by the
// defaults and written back, and that padding keeps the bytes the read brought.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/module.h"

namespace somnara::framework {

namespace {

// A 72-byte record: header, resolution block, one byte field at 50, padding 51..63, flags at 64
// and 68.
void ApplyStoreDefaults(BYTE* bytes) {
    // The block's fields are set one at a time, so byte 45 between mode and width keeps what the
    // buffer held; assigning a whole block would overwrite it and break the padding checks.
    auto* block = reinterpret_cast<ResolutionBlock*>(bytes + 44);
    block->resolutionMode = HalfScreenResolution;
    block->resolutionWidth = 400;
    block->resolutionHeight = 300;
    bytes[50] = 99;
    std::memset(bytes + 64, 0, 8);
}

const STRINGRES kStrings[] = {{1, "Store (DIVE)"}};
const MODULERESOURCES kResources = {kStrings, 1, nullptr, 0};

} // namespace

// A record counts as complete only at exactly 72 bytes; the cases with 71 and 73 bytes end in the
// defaults. The flag at 68 takes the last four bytes, 68..71.
const ModuleDefinition kModule = {
    .titleStringId = 1,
    .recordLength = 72,
    .alwaysDisabled = false,
    .applyDefaults = ApplyStoreDefaults,
    .setupDialogProc = nullptr,
    .renderThread = nullptr,
    .sizeRule = ImageSizeRule::FromResolutionBlock,
    .fixedWidth = 400,
    .fixedHeight = 300,
    .framedWindowOffset = 68,
    .lowerCpuLoadOffset = 64,
    .beginSaving = nullptr,
    .endSaving = nullptr,
    .resources = &kResources,
    .aboutDialogProc = nullptr,
};

namespace {

namespace fs = std::filesystem;
const char kApplication[] = "Somnara";
const char kTitle[] = "Store (DIVE)";

using Bytes = std::vector<uint8_t>;

// A record whose every byte is `fill` but the fields given.
Bytes Record(uint32_t version, const char* title, uint32_t enabled, uint8_t fill,
             size_t length = 72) {
    Bytes record(length, fill);
    std::memcpy(record.data(), &version, 4);
    // Clears the title field, 4..36, so the copy below needs no terminator of its own; 37..39 stay
    // `fill` as padding.
    std::memset(record.data() + 4, 0, 33);
    std::memcpy(record.data() + 4, title, std::strlen(title));
    // Ends at byte 44, so 44 is the smallest `length` this helper can take.
    std::memcpy(record.data() + 40, &enabled, 4);
    return record;
}

// The defaults, with the padding bytes (37..39, 45, 51..63) as `padding`.
Bytes Defaults(uint8_t padding) {
    Bytes record = Record(kSettingsVersion, kTitle, 1, padding);
    // Little-endian words: 0x90, 0x01 is 0x0190 = 400 and 0x2C, 0x01 is 0x012C = 300. The leading
    // 2 has to equal HalfScreenResolution.
    const uint8_t block[6] = {2, padding, 0x90, 0x01, 0x2C, 0x01};
    std::memcpy(record.data() + 44, block, 6);
    record[50] = 99;
    std::memset(record.data() + 64, 0, 8);
    return record;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static, so the handle is taken once, before the first rebuild of the state wipes it, and
        // put back for every later test and case.
        static const HMODULE registered = State().moduleHandle;
        std::destroy_at(&State());
        std::construct_at(&State());
        ModuleState& state = State();
        state.moduleHandle = registered;
        state.applicationName = kApplication;
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        profile_ = (folder_ / "p.db").string();
        std::strcpy(state.profileFileName, profile_.c_str());
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    void Store(const Bytes& value) {
        const HINI ini = PrfOpenProfile(0, profile_.c_str());
        ASSERT_NE(ini, 0u);
        ASSERT_TRUE(PrfWriteProfileData(ini, kApplication, kTitle,
                                        const_cast<uint8_t*>(value.data()), value.size()));
        PrfCloseProfile(ini);
    }
    // Asks for the length without a buffer first, then reads that many bytes. An empty optional
    // means the first query failed; it compares unequal to any record, so a missing write-back
    // shows as a failure.
    std::optional<Bytes> Stored() {
        const HINI ini = PrfOpenProfile(0, profile_.c_str());
        ULONG length = 0;
        std::optional<Bytes> value;
        if (PrfQueryProfileData(ini, kApplication, kTitle, nullptr, &length)) {
            value.emplace(length);
            PrfQueryProfileData(ini, kApplication, kTitle, value->data(), &length);
        }
        PrfCloseProfile(ini);
        return value;
    }
    static Bytes Live() { return Bytes(State().settings, State().settings + 72); }

    fs::path folder_;
    std::string profile_;
};

// Each case checks the record in memory and the one in the profile. The stored records have
// enabled 0 and the defaults 1, so a record wrongly accepted cannot pass for the defaults.
TEST_F(SettingsStoreTest, RejectedRecordsAreReplacedAndWrittenBack) {
    Bytes otherModule = Record(kSettingsVersion, "Other (DIVE)", 0, 0x33);
    // Begins with the whole expected title, so a comparison of the prefix alone would accept it.
    Bytes longerTitle = Record(kSettingsVersion, "Store (DIVE) 2", 0, 0x33);
    Bytes newerVersion = Record(0x00020000, kTitle, 0, 0xA5);
    Bytes byteSwappedVersion = Record(0x00000100, kTitle, 0, 0x5C);
    struct Case {
        const char* what;
        std::optional<Bytes> stored;
        Bytes expected;
    };
    // For a wrong length the expected padding is 0, not 0x77: none of the stored bytes may reach
    // the settings.
    const Case cases[] = {
        {"nothing stored", std::nullopt, Defaults(0)},
        {"44-byte header only", Record(kSettingsVersion, kTitle, 0, 0x77, 44), Defaults(0)},
        {"71 bytes", Record(kSettingsVersion, kTitle, 0, 0x77, 71), Defaults(0)},
        {"73 bytes", Record(kSettingsVersion, kTitle, 0, 0x77, 73), Defaults(0)},
        // Right length: the bytes were read, so padding keeps them.
        {"another module's title", otherModule, Defaults(0x33)},
        {"a longer title", longerTitle, Defaults(0x33)},
        {"another version", newerVersion, Defaults(0xA5)},
        {"a byte-swapped version", byteSwappedVersion, Defaults(0x5C)},
    };
    for (const Case& c : cases) {
        // The fixture has already run SetUp once, so the first pass removes that folder; the
        // folder of the last case is left to the fixture's own TearDown.
        TearDown(); // each case with a fresh module and profile
        SetUp();
        if (c.stored) Store(*c.stored);
        // Must follow SetUp, which rebuilds the state and with it the title. Store files the
        // record under the same kTitle.
        std::strcpy(State().title, kTitle);
        LoadAndValidateSettings();
        EXPECT_EQ(Live(), c.expected) << c.what;
        EXPECT_EQ(Stored(), c.expected) << c.what;
    }
}

TEST_F(SettingsStoreTest, AcceptedRecordsAreUsedAsRead) {
    // Odd values, a title with bytes after its terminating zero, padding that is not zero.
    Bytes odd = Record(kSettingsVersion, kTitle, 2, 0xA5);
    // The title takes 4..15 and its zero 16, so this is byte 17: the title check has to stop at
    // the zero, and the stray byte must survive.
    odd[4 + std::strlen(kTitle) + 1] = 'Q';
    odd[44] = 7; // no such resolution mode
    odd[46] = 0xFF;
    odd[47] = 0xFF; // width -1
    Store(odd);
    std::strcpy(State().title, kTitle);
    LoadAndValidateSettings();
    EXPECT_EQ(Live(), odd);
    EXPECT_EQ(Stored(), odd);
    EXPECT_EQ(ReadSettings(), 72u);
}

TEST_F(SettingsStoreTest, ReadAndWriteReportTheProfileService) {
    std::strcpy(State().title, kTitle);
    EXPECT_EQ(ReadSettings(), 0u) << "nothing stored yet";
    // These bytes hold neither a valid version nor a title, which shows that ReadSettings and
    // WriteSettings pass a record through unchecked; validation belongs to
    // LoadAndValidateSettings.
    std::memset(State().settings, 0x42, 72);
    EXPECT_TRUE(WriteSettings());
    EXPECT_EQ(Stored(), Bytes(72, 0x42));
    // Cleared so that the 0x42 bytes found below can only have come from the profile.
    std::memset(State().settings, 0, 72);
    EXPECT_EQ(ReadSettings(), 72u);
    EXPECT_EQ(Live(), Bytes(72, 0x42));
}

TEST_F(SettingsStoreTest, FlagsAreReadAtTheirOffsets) {
    std::memset(State().settings, 0, 72);
    // Four different bytes in `lower`, so a read that is shifted, too narrow or in another byte
    // order gives a different value.
    const uint32_t framed = 1, lower = 0x01020304;
    std::memcpy(State().settings + 68, &framed, 4);
    std::memcpy(State().settings + 64, &lower, 4);
    EXPECT_EQ(RecordFlag(kModule.framedWindowOffset), 1u);
    EXPECT_EQ(RecordFlag(kModule.lowerCpuLoadOffset), lower);
    // A negative offset stands for a flag the module does not have, and reads as 0.
    EXPECT_EQ(RecordFlag(-1), 0u);
    // Four bytes from 70 would end at 74, two past the record; 68 is the last offset that fits.
    EXPECT_EQ(RecordFlag(70), 0u) << "a flag must lie inside the record";
}

} // namespace

} // namespace somnara::framework
