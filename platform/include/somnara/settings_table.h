// The description of a module's settings that the module exports beside SAVER_PROC as
// SAVER_SETTINGS: every setting its setup dialog can change, with the option name, the kind of
// control, its range and where the value sits in the settings record. Plain data with C layout,
// shared by the modules (which define it) and the screen-saver programs (which read it through
// dlsym and derive their options, their checks and their configuration files from it).
#pragma once

#include <stdint.h>

enum SomSettingKind {
    SOM_SETTING_SLIDER = 1,       // a whole number chosen on a slider, low..high
    SOM_SETTING_NUMBER_FIELD = 2, // a whole number typed into a field, low..high
    SOM_SETTING_BOOLEAN = 3,      // a check box: a 32-bit 0 or 1
    SOM_SETTING_SELECT = 4,       // one of a list of items, each writing its fields
    SOM_SETTING_COLOR = 5,        // three bytes blue, green, red; given as rrggbb
};

// One field a select item writes: `width` bytes (1, 2 or 4, little-endian) at `offset`.
struct SomRecordField {
    uint16_t offset;
    uint8_t width;
};

enum { SOM_SELECT_MAX_FIELDS = 3 };

struct SomSelectItem {
    const char* name;   // the option's value, as typed: "half", "640x480"
    const char* label;  // as the dialog shows it
    uint8_t fieldCount; // how many of the setting's fields this item writes, from the first
    int32_t values[SOM_SELECT_MAX_FIELDS];
};

struct SomSetting {
    const char* name;  // the option without dashes: "fade-length"
    const char* label; // the dialog's text for it, as the template has it (`~` marks the mnemonic)
    uint8_t kind;      // a SomSettingKind
    uint8_t isSigned;  // numbers: the field holds a signed value
    struct SomRecordField field; // numbers, booleans and colours: where the value lives
    int32_t low, high;           // numbers: the control's range
    const char* lowLabel;        // sliders: the words at the two ends, or null
    const char* highLabel;
    // Selects: the fields the items write and the items themselves.
    struct SomRecordField selectFields[SOM_SELECT_MAX_FIELDS];
    const struct SomSelectItem* items;
    uint16_t itemCount;
    // 1: the setting means something only in a window the module makes itself (a framed window
    // cannot be had in a daemon's window), so the daemons' files leave it out.
    uint8_t ownWindowOnly;
};

struct SomSettingsTable {
    uint32_t recordLength;
    // Fills every field but the header with the module's defaults, as a new record gets them.
    void (*applyDefaults)(unsigned char* record);
    // Reads the record again from the selected profile: a program that changed the record there
    // (its options, for one run) calls it after the module's first request, before the start.
    void (*reloadSettings)(void);
    const struct SomSetting* settings;
    uint16_t settingCount;
};
