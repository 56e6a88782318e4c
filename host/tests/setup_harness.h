// Running `somnara setup MODULE --script FILE` headless with a private user profile, and reading
// the stored record back through `somnara profile dump`.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "somnara_process.h"

namespace somnara_test {

inline std::string TestdataScript(const std::string& name) {
    return SOMNARA_SOURCE_DIR "/host/tests/testdata/" + name;
}

// Writes the script into the sandbox and runs the dialog with it.
inline Outcome RunSetupScript(const HostSandbox& box, const std::string& module,
                              const std::string& script) {
    static int counter = 0;
    std::string path = box.File("script" + std::to_string(counter++) + ".script");
    WriteFile(path, script);
    return box.Run({"--headless", "setup", module, "--script", path});
}

inline Outcome RunSetupFile(const HostSandbox& box, const std::string& module,
                            const std::string& testdataName) {
    return box.Run({"--headless", "setup", module, "--script", TestdataScript(testdataName)});
}

// The last line of standard output: the dialog's result.
inline std::string LastLine(const Outcome& outcome) {
    std::vector<std::string> lines = Lines(outcome.out);
    return lines.empty() ? std::string() : lines.back();
}

// The record stored under the title in the user profile, as `somnara profile dump` shows it.
inline std::optional<std::vector<uint8_t>> StoredRecord(const HostSandbox& box,
                                                        const std::string& title) {
    Outcome dump = box.Run({"profile", "dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    for (const std::string& line : Lines(dump.out)) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        if (fields.size() != 4 || fields[0] != "Somnara" || fields[1] != title) continue;
        std::vector<uint8_t> bytes;
        std::istringstream hex(fields[3]);
        for (unsigned value; hex >> std::hex >> value;)
            bytes.push_back((uint8_t)value);
        EXPECT_EQ(bytes.size(), std::stoul(fields[2])) << line;
        return bytes;
    }
    return std::nullopt;
}

inline uint32_t Word(const std::vector<uint8_t>& record, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

inline uint16_t Half(const std::vector<uint8_t>& record, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// The module's record as its first load stores it (the defaults in a fresh profile).
inline std::vector<uint8_t> DefaultRecord(const HostSandbox& box, const std::string& module,
                                          const std::string& title) {
    Outcome title_ = box.Run({"title", module});
    EXPECT_EQ(title_.status, 0) << title_.err;
    return StoredRecord(box, title).value_or(std::vector<uint8_t>{});
}

} // namespace somnara_test
