// The settings record every module keeps in its profile: the common header, the resolution block,
// and the store that reads, validates, defaults and writes the record.
#pragma once

#include <atomic>
#include <cstdint>

#include "os2/types.h"

namespace somnara::framework {

constexpr uint32_t kSettingsVersion = 0x00010000;
constexpr ULONG kMaxRecordLength = 72;

struct SettingsHeader {
    uint32_t version;     // always kSettingsVersion
    char storedTitle[33]; // title the record belongs to, zero-padded
    uint8_t padding[3];
    uint32_t enabled; // "~Module enabled": 1 enabled, 0 disabled (hosts may store any value)
};
static_assert(sizeof(SettingsHeader) == 44);

// Offsets 44..49 in the modules that let the user choose the image size.
struct ResolutionBlock {
    uint8_t resolutionMode; // 1 screen, 2 half of the screen, 3 custom
    uint8_t padding;
    int16_t resolutionWidth;  // custom width in pixels
    int16_t resolutionHeight; // custom height in pixels
};
static_assert(sizeof(ResolutionBlock) == 6);

// One colour as stored in a record: blue, green, red; also the 3 bytes of a foreground colour and
// the start of a palette entry.
struct ColorValue {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};
static_assert(sizeof(ColorValue) == 3);

enum ResolutionMode : uint8_t {
    ScreenResolution = 1,
    HalfScreenResolution = 2,
    CustomResolution = 3
};

// Reads a flag the host thread may change while the render thread runs. Relaxed order is enough:
// the value is only ever a whole aligned word and nothing else is ordered by it.
inline uint32_t ReadSharedFlag(const uint32_t& word) {
    return std::atomic_ref<const uint32_t>(word).load(std::memory_order_relaxed);
}

// Stores a field of the live record that the render thread reads while it runs (with
// ReadSharedFlag or an atomic_ref load of its own), so the two never race on the word.
template <typename Field, typename Value> void StoreSharedField(Field& field, Value value) {
    std::atomic_ref<Field>(field).store(static_cast<Field>(value), std::memory_order_relaxed);
}

// Reads the stored value into the live record; returns the bytes delivered or 0.
ULONG ReadSettings();
// Writes the live record under the module's key; returns the profile service's result.
BOOL WriteSettings();
// Loads the record and replaces it by the defaults (written back at once) unless it is valid.
void LoadAndValidateSettings();

} // namespace somnara::framework
