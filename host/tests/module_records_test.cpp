// Every module's settings record as it lands in a new profile, byte for byte, and how each module
// treats a stored record that does not fit: replaced and written back, or used as read.
#include <cstring>
#include <dlfcn.h>

#include "os2/prf.h"
#include "somnara_process.h"

namespace {

using namespace somnara_test;
using Bytes = std::vector<uint8_t>;

// Builds the bytes a record is expected to have. They start as zero, so a field or padding byte
// that is not set is expected to be zero. Numbers are copied in the machine's own byte order,
// which has to be little-endian to match the record: version 0x00010000 becomes 00 00 01 00.
class RecordBuilder {
  public:
    // Writes the header each record shares: version at 0, title from 4, enabled at 40..43, so
    // length must be at least 44. The title is copied without its final zero, which the zero fill
    // supplies, and without a length check; the longest one here, 24 characters, ends at byte 27.
    RecordBuilder(size_t length, const char* title, uint32_t enabled) : bytes_(length, 0) {
        Word(0, 0x00010000);
        std::memcpy(bytes_.data() + 4, title, std::strlen(title));
        Word(40, enabled);
    }
    RecordBuilder& Byte(size_t offset, uint8_t value) { return Put(offset, &value, 1); }
    RecordBuilder& Short(size_t offset, int16_t value) { return Put(offset, &value, 2); }
    RecordBuilder& Word(size_t offset, uint32_t value) { return Put(offset, &value, 4); }
    // Stored blue first: Color(53, 255, 80, 0) puts FF 50 00 at 53..55.
    RecordBuilder& Color(size_t offset, uint8_t blue, uint8_t green, uint8_t red) {
        return Byte(offset, blue).Byte(offset + 1, green).Byte(offset + 2, red);
    }
    // mode, padding, width, height at 44..49
    RecordBuilder& Resolution(uint8_t mode, int16_t width, int16_t height) {
        // Byte 45 is left zero. Resolution(2, 400, 300) gives 02 00 90 01 2C 01, the same bytes as
        // in the jorvel row.
        return Byte(44, mode).Short(46, width).Short(48, height);
    }
    // Returns a copy, so the result outlives the temporary builder at the end of a chain.
    Bytes bytes() const { return bytes_; }

  private:
    // A write past the end fails the test but does not stop it, so the second check keeps the
    // bytes outside the vector untouched. In a record of 44 bytes the enabled word at 40 just
    // fits.
    RecordBuilder& Put(size_t offset, const void* value, size_t size) {
        EXPECT_LE(offset + size, bytes_.size());
        if (offset + size <= bytes_.size()) std::memcpy(bytes_.data() + offset, value, size);
        return *this;
    }

    Bytes bytes_;
};

// The four modules that use this differ in their title and in byte 61 alone; 62..71 stay zero.
Bytes FadeDefaults(const char* title, uint8_t points) {
    return RecordBuilder(72, title, 1)
        .Resolution(2, 400, 300)
        .Color(50, 0, 0, 0)
        .Color(53, 255, 80, 0)
        .Color(56, 255, 210, 155)
        .Byte(59, 99)
        .Byte(60, 49)
        .Byte(61, points)
        .bytes();
}

// Takes the twelve bytes for 50..61 in record order, not as colors. A longer list does not
// compile; a shorter one would be filled up with zeros.
Bytes PlasmaDefaults(const char* title, const uint8_t (&colors)[12]) {
    RecordBuilder record(72, title, 1);
    record.Resolution(2, 400, 300);
    for (int i = 0; i < 12; ++i)
        record.Byte(50 + i, colors[i]);
    return record.bytes();
}

// name is the word for the command line and the .so file; title is both the key in the profile and
// the text in the header. The two can differ, as for pellow.
struct ModuleRecord {
    const char* name;
    const char* title;
    Bytes defaults;
};

// Written out by hand instead of asked from the modules, so that a changed default fails the
// tests. Lengths run from 44, the bare header of pellow, to 72; pellow is also the one module
// whose enabled word starts as 0.
std::vector<ModuleRecord> AllModules() {
    return {
        {"ambrel", "Ambrel (DIVE)", FadeDefaults("Ambrel (DIVE)", 3)},
        {"tarsel", "Tarsel (DIVE)", FadeDefaults("Tarsel (DIVE)", 3)},
        {"dastrel", "Dastrel (DIVE)", FadeDefaults("Dastrel (DIVE)", 25)},
        {"feltrix", "Feltrix (DIVE)", FadeDefaults("Feltrix (DIVE)", 25)},
        {"harnow", "Harnow (DIVE)",
         RecordBuilder(72, "Harnow (DIVE)", 1)
             .Resolution(1, 640, 480)
             .Word(52, 20000)
             .Short(64, 10)
             .bytes()},
        // As its record's description lists it, byte for byte.
        {"jorvel",
         "Jorvel (DIVE)",
         {0x00, 0x00, 0x01, 0x00, 'J',  'o',  'r',  'v',  'e',  'l',  ' ',  '(',  'D',  'I',  'V',
          'E',  ')',  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
          0,    0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
          0x00, 0x90, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"kessith", "Kessith (DIVE)",
         PlasmaDefaults("Kessith (DIVE)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xA0, 0x7C})},
        {"fluid", "Fluid (DIVE)",
         PlasmaDefaults("Fluid (DIVE)",
                        {0, 0, 0, 0x9F, 0x78, 0x4B, 0xFF, 0xC8, 0x90, 0x9F, 0x78, 0x4B})},
        {"lorimet", "Lorimet (DIVE)",
         RecordBuilder(56, "Lorimet (DIVE)", 1).Word(44, 3).Color(52, 0, 0, 255).bytes()},
        {"blobs", "Blobs (DIVE)",
         RecordBuilder(64, "Blobs (DIVE)", 1).Word(44, 5).Word(48, 1).Word(56, 1).bytes()},
        {"pellow", "Zzzz Velvane stub (DIVE)",
         RecordBuilder(44, "Zzzz Velvane stub (DIVE)", 0).bytes()},
    };
}

// The key is the module's title. A failed ASSERT here leaves just this helper, not the calling
// test. The profile is closed before the host is started on it.
void Store(const std::string& profile, const char* key, const Bytes& value) {
    const HINI ini = PrfOpenProfile(0, profile.c_str());
    ASSERT_NE(ini, 0u);
    ASSERT_TRUE(PrfWriteProfileData(ini, "Somnara", key, const_cast<uint8_t*>(value.data()),
                                    static_cast<ULONG>(value.size())));
    PrfCloseProfile(ini);
}

// Values joins application and key with a slash. A record that is not there comes back empty,
// which differs from each expected record, so the comparison fails plainly.
Bytes StoredRecord(const std::string& profile, const char* title) {
    const auto values = HostSandbox::Values(profile);
    const auto found = values.find(std::string("Somnara/") + title);
    return found == values.end() ? Bytes{} : found->second;
}

TEST(ModuleRecordsTest, FirstRequestStoresTheDefaultsByteForByte) {
    HostSandbox sandbox;
    for (const ModuleRecord& module : AllModules()) {
        const std::string profile = sandbox.File(std::string(module.name) + ".db");
        const Outcome outcome = sandbox.Run({"--profile", profile, "title", module.name});
        ASSERT_EQ(outcome.status, 0) << module.name << ": " << outcome.err;
        const auto values = HostSandbox::Values(profile);
        // Each module has a fresh profile, so a second value could only come from this one
        // request.
        ASSERT_EQ(values.size(), 1u) << module.name;
        EXPECT_EQ(StoredRecord(profile, module.title), module.defaults) << module.name;
    }
}

// Wrong length, version or title: the defaults, written back at once. Bytes a read of the right
// length brought into padding stay there.
TEST(ModuleRecordsTest, RecordsThatDoNotFitAreReplaced) {
    HostSandbox sandbox;
    for (const ModuleRecord& module : AllModules()) {
        const size_t length = module.defaults.size();
        Bytes shorter(module.defaults.begin(), module.defaults.end() - 1);
        Bytes longer = module.defaults;
        longer.push_back(0);
        Bytes newer = module.defaults;
        newer[2] = 2;     // version 0x00020000
        // Marks the record: if the byte is still there afterwards, the module repaired the record
        // it had read instead of starting from zeros.
        newer[38] = 0xA5; // padding after the title
        Bytes otherTitle = module.defaults;
        // 13 letters and the final zero; whatever a longer title has beyond them stays behind that
        // zero.
        std::memcpy(otherTitle.data() + 4, "Somebody else", 14);
        Bytes expectedWithPadding = module.defaults;
        expectedWithPadding[38] = 0xA5;
        struct Case {
            const char* what;
            Bytes stored;
            Bytes expected;
        };
        const Case cases[] = {
            {"one byte short", shorter, module.defaults},
            {"one byte long", longer, module.defaults},
            {"another version", newer, expectedWithPadding},
            {"another title", otherTitle, module.defaults},
        };
        for (const Case& c : cases) {
            // A new profile per case, so no case sees a record that an earlier one repaired.
            const std::string profile =
                sandbox.File(std::string(module.name) + "-" + c.what + ".db");
            Store(profile, module.title, c.stored);
            // Asks without giving a value, so a changed record comes from the check on loading,
            // not from a request to store.
            const Outcome outcome = sandbox.Run({"--profile", profile, "enabled", module.name});
            ASSERT_EQ(outcome.status, 0) << module.name << ": " << outcome.err;
            // Byte 40 is the low byte of the enabled word.
            EXPECT_EQ(outcome.out, module.defaults[40] ? "1\n" : "0\n")
                << module.name << ", " << c.what;
            EXPECT_EQ(StoredRecord(profile, module.title), c.expected)
                << module.name << ", " << c.what;
            EXPECT_EQ(StoredRecord(profile, module.title).size(), length);
        }
    }
}

// A record that passes the checks is used as read: odd values and padding survive the next
// write whole.
TEST(ModuleRecordsTest, AcceptedRecordsAreUsedAsRead) {
    HostSandbox sandbox;
    for (const ModuleRecord& module : AllModules()) {
        Bytes odd = module.defaults;
        // 37 and 39 are padding between the title and the enabled word, outside what the checks
        // look at.
        odd[37] = 0x11;
        odd[39] = 0x22;
        // Changes pellow alone; the others already have 1 here.
        odd[40] = 1;
        // The length tells which layout a record has. In the 72-byte ones 45 lies between mode and
        // width, and 62 is a byte that none of the defaults set.
        if (odd.size() == 72) {
            odd[44] = 7; // no such resolution mode
            odd[45] = 0x33;
            odd[62] = 0x44;
        }
        // The byte after the color at 52..54.
        if (odd.size() == 56) odd[55] = 0x55;
        const std::string profile = sandbox.File(std::string(module.name) + ".db");
        Store(profile, module.title, odd);
        // The stub answers 0 even though its stored record now says 1.
        const bool stub = std::strcmp(module.name, "pellow") == 0;

        const Outcome read = sandbox.Run({"--profile", profile, "enabled", module.name});
        EXPECT_EQ(read.out, stub ? "0\n" : "1\n") << module.name;
        EXPECT_EQ(StoredRecord(profile, module.title), odd) << module.name << ": not rewritten";

        // Giving a value forces a write, which may change byte 40 and nothing else: the odd mode 7
        // and the marked padding have to come through.
        const Outcome written = sandbox.Run({"--profile", profile, "enabled", module.name, "0"});
        EXPECT_EQ(written.status, 0) << written.err;
        Bytes expected = odd;
        expected[40] = 0;
        EXPECT_EQ(StoredRecord(profile, module.title), expected) << module.name;
    }
}

// The symbol names are spelled out here as the contract gives them, so that a change of the
// names the host looks up fails this test.
TEST(ModuleRecordsTest, EveryModuleExportsItsEntryVersionAndDescription) {
    for (const ModuleRecord& module : AllModules()) {
        const std::string path = std::string(SOMNARA_MODULE_DIR "/") + module.name + ".so";
        // RTLD_NOW makes a module with an unresolved function fail here, not at its first call.
        // RTLD_LOCAL keeps the modules apart, as they all export the same three names.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_NE(dlsym(library, "SAVER_PROC"), nullptr) << module.name;
        const auto* version = static_cast<const uint8_t*>(dlsym(library, "MODULESOURCE_VERSION"));
        ASSERT_NE(version, nullptr) << module.name;
        EXPECT_EQ(Bytes(version, version + 4), (Bytes{0x06, 0x00, 0x02, 0x00})) << module.name;
        const auto* description = static_cast<const char*>(dlsym(library, "MODULE_DESCRIPTION"));
        // Has to stop the test: building a string from a null pointer below is undefined.
        ASSERT_NE(description, nullptr) << module.name;
        // The stub's description goes by its name, the others' by their title, as in "Blobs (DIVE)
        // - Somnara module".
        const std::string expected = std::strcmp(module.name, "pellow") == 0
                                         ? "pellow (DIVE) - Somnara module"
                                         : std::string(module.title) + " - Somnara module";
        EXPECT_EQ(std::string(description), expected);
    }
}

} // namespace
