// Settings values against the modules' own tables: every table's fields lie inside its record,
// past the common header and apart from each other; values are parsed, checked, written and read
// back as the options give them; and a few values per kind land in the record's bytes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "framework/settings.h"
#include "framework/settings_table.h"
#include "setting_values.h"
#include "somnara/saver_protocol.h"

namespace somnara::host {
namespace {

namespace fs = std::filesystem;

// Every module's table, by module name.
std::vector<std::pair<std::string, const SomSettingsTable*>> ModuleTables() {
    std::vector<std::pair<std::string, const SomSettingsTable*>> tables;
    // Each entry in the folder is taken for a module, so a stray file there fails the load check
    // below.
    for (const fs::directory_entry& entry : fs::directory_iterator(SOMNARA_MODULE_DIR)) {
        // The handle is not closed: the returned table pointers lead into the library's mapped
        // memory and must outlive this function.
        void* library = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        // EXPECT with a continue, since gtest's ASSERT macros return nothing and cannot be used in
        // a function that returns a value.
        EXPECT_NE(library, nullptr) << entry.path() << ": " << dlerror();
        if (!library) continue;
        const auto* table =
            static_cast<const SomSettingsTable*>(dlsym(library, protocol::kSettingsSymbol));
        EXPECT_NE(table, nullptr) << entry.path();
        if (table) tables.emplace_back(entry.path().stem().string(), table);
    }
    // Adding or removing a module means changing this count; it also keeps the tests from passing
    // on an empty folder.
    EXPECT_EQ(tables.size(), 11u);
    return tables;
}

// A select may write several fields, so its whole array is returned, including unused entries of
// width 0 that the caller has to skip.
std::vector<SomRecordField> FieldsOf(const SomSetting& setting) {
    if (setting.kind != SOM_SETTING_SELECT) return {setting.field};
    return {setting.selectFields, setting.selectFields + SOM_SELECT_MAX_FIELDS};
}

TEST(SettingsTables, FieldsLieInsideTheRecordPastTheHeaderAndApart) {
    for (const auto& [module, table] : ModuleTables()) {
        // One slot per record byte, holding the index of the setting that claimed it, or -1 while
        // free. A field at offset 44 of width 4 claims bytes 44 to 47.
        std::vector<int> owner(table->recordLength, -1);
        for (uint16_t i = 0; i < table->settingCount; ++i) {
            for (const SomRecordField& field : FieldsOf(table->settings[i])) {
                if (field.width == 0) continue;
                EXPECT_GE(field.offset, sizeof(framework::SettingsHeader)) << module;
                // ASSERT, because the loop below indexes owner with these offsets and would run
                // past its end.
                ASSERT_LE(field.offset + field.width, table->recordLength) << module;
                for (int b = field.offset; b < field.offset + field.width; ++b) {
                    // Compared with -1 and not with i, so two overlapping fields of one select
                    // fail as well.
                    EXPECT_EQ(owner[b], -1) << module << ": byte " << b << " of two settings";
                    owner[b] = i;
                }
            }
        }
    }
}

// Both ends of every range, every item and a colour: written, then read back as given; the
// module's defaults are each a value the option would take.
TEST(SettingsTables, EveryValueReadsBackAsItWasGivenAndDefaultsAreInRange) {
    for (const auto& [module, table] : ModuleTables()) {
        std::vector<uint8_t> record(table->recordLength, 0);
        if (table->applyDefaults) table->applyDefaults(record.data()); // the stub has none
        for (uint16_t i = 0; i < table->settingCount; ++i) {
            const SomSetting& setting = table->settings[i];
            // Read before any value is applied, so this is the module's default, or what zero
            // bytes mean where the table has no defaults.
            const std::string defaultText = SettingValueText(setting, record);
            if (setting.kind != SOM_SETTING_COLOR && setting.kind != SOM_SETTING_BOOLEAN) {
                EXPECT_NO_THROW(ParseSettingValue(setting, defaultText))
                    << module << " -" << setting.name << " " << defaultText;
            }
            std::vector<std::string> texts;
            switch (setting.kind) {
            case SOM_SETTING_SLIDER:
            case SOM_SETTING_NUMBER_FIELD:
                // The high end shows a field too narrow for its range: one byte could not give
                // back 300.
                texts = {std::to_string(setting.low), std::to_string(setting.high)};
                break;
            case SOM_SETTING_BOOLEAN:
                // Whichever of the two is the default, the other one must change the record.
                texts = {"1", "0"};
                break;
            case SOM_SETTING_COLOR:
                // Lower case and without #, as the text read back is compared exactly; 0a0b0c
                // shows that leading zeros are kept.
                texts = {"ff8000", "0a0b0c"};
                break;
            case SOM_SETTING_SELECT:
                // Two differently named items that store the same field values would read back as
                // one name, and the other would fail here.
                for (uint16_t item = 0; item < setting.itemCount; ++item)
                    texts.push_back(setting.items[item].name);
                break;
            }
            for (const std::string& text : texts) {
                // A fresh copy for each text, so no value builds on the one before.
                std::vector<uint8_t> changed = record;
                ApplySettingValue(changed, ParseSettingValue(setting, text));
                EXPECT_EQ(SettingValueText(setting, changed), text) << module << " " << text;
            }
        }
    }
}

struct ByteCase {
    SomSetting setting;
    const char* text;
    std::vector<uint8_t> bytes; // the record's first bytes afterwards
};

// Checks the stored bytes themselves, since a round trip would also pass if writing and reading
// shared the same wrong order. 100000 is 0x000186A0, stored as A0 86 01 00; 640x480 ends in 80 02
// and E0 01. The zeros around a value show that neighbouring bytes stay untouched.
TEST(SettingValues, LandInTheRecordLittleEndianAndColoursBlueFirst) {
    const ByteCase cases[] = {
        {framework::NumberFieldSetting<int32_t>("points", "", 0, {1, 100000}),
         "100000",
         {0xA0, 0x86, 0x01, 0x00}},
        {framework::NumberFieldSetting<uint16_t>("delay", "", 1, {2, 99}), "99", {0, 99, 0, 0}},
        {framework::SliderSetting<uint8_t>("length", "", 3, {0, 99}), "7", {0, 0, 0, 7}},
        {framework::BooleanSetting("flag", "", 0), "1", {1, 0, 0, 0}},
        {framework::ColorSetting("color", "", 1), "#FF8001", {0, 0x01, 0x80, 0xFF}},
        {framework::ResolutionSetting("", 0), "640x480", {3, 0, 0x80, 0x02, 0xE0, 0x01}},
        {framework::ResolutionSetting("", 0), "half", {2, 0, 0, 0, 0, 0}},
    };
    for (const ByteCase& c : cases) {
        std::vector<uint8_t> record(c.bytes.size(), 0);
        ApplySettingValue(record, ParseSettingValue(c.setting, c.text));
        EXPECT_EQ(record, c.bytes) << c.text;
    }
}

struct RefusalCase {
    SomSetting setting;
    const char* text;
    const char* reason;
};

// 0 and 256 lie just outside the range, and the twenty nines exceed 64 bits, so they must be
// refused and not wrapped. For colours a length check is not enough: -f8000 has six characters,
// and ##ff800 still has six after one # is dropped.
TEST(SettingValues, RefusalsSayWhatIsAllowed) {
    const char* const kNumber = "expected a whole number from 1 to 255";
    const char* const kColor = "expected a colour as rrggbb in hex, such as ff8000";
    const SomSetting points = framework::NumberFieldSetting<uint8_t>("points", "", 0, {1, 255});
    const SomSetting color = framework::ColorSetting("color", "", 0);
    const RefusalCase cases[] = {
        {points, "0", kNumber},
        {points, "256", kNumber},
        {points, "", kNumber},
        {points, "+5", kNumber},
        {points, "5 ", kNumber},
        {points, "0x10", kNumber},
        {points, "99999999999999999999", kNumber},
        {color, "ff80", kColor},
        {color, "-f8000", kColor},
        {color, "ff800g", kColor},
        {color, "##ff800", kColor},
        {color, "#ff80001", kColor},
        {framework::BooleanSetting("flag", "", 0), "yes", "expected 1 or 0"},
    };
    for (const RefusalCase& c : cases) {
        try {
            ParseSettingValue(c.setting, c.text);
            // Reached only when the parse did not throw; an exception of another type leaves the
            // test body and fails it too.
            ADD_FAILURE() << "'" << c.text << "' was taken";
        } catch (const RefusedValue& refused) {
            // STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses.
            EXPECT_STREQ(refused.what(), c.reason) << c.text;
        }
    }
}

// The marker goes wherever it stands in the word, while inner spaces and brackets stay.
TEST(SettingValues, LabelsDropTheMnemonicAndTheTrailingColonOrDots) {
    EXPECT_EQ(DisplayLabel("F~ade length:"), "Fade length");
    EXPECT_EQ(DisplayLabel("~First color..."), "First color");
    EXPECT_EQ(DisplayLabel("Standard (framed) ~window"), "Standard (framed) window");
}

} // namespace
} // namespace somnara::host
