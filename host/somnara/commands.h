// The host's commands as plain functions of their options. command_line.cpp reads the command
// line into these records and calls the one command asked for; nothing else here knows the parser.
#pragma once

#include <optional>
#include <string>

#include "host_options.h"
#include "os2/types.h"

namespace somnara::host {

inline constexpr int kDefaultDepth = 32;

// Test aids of the saving commands: they work but stay out of --help.
struct TestAids {
    ULONG faultAfter = 0;      // --fault-after N: the N-th image-buffer access faults; 0: none
    int depth = kDefaultDepth; // --depth BITS of the off-screen desktop
};

struct RunOptions {
    std::string module;
    double seconds = 0; // 0: until the user's input
    int priority = 0;   // passed with the start request
    std::string screenshot;
    bool showRate = false; // --fps: the frame rate in a corner
    bool smooth = false;   // --smooth: interpolated instead of whole-pixel blocks
    bool unpaced = false;  // off screen: frames as fast as they come, not at 60 Hz
    TestAids aids;
};

struct RecordOptions {
    std::string module;
    long long frames = 0;
    std::string out;
    std::optional<long long> seed;
    bool gif = false; // one animated frames.gif, else frame-NNNNNN.png
    TestAids aids;
};

struct DemoOptions {
    double seconds = 10;   // on screen, per module; 0: until a key moves on
    long long frames = 90; // off screen, per module
    std::string out = "demo";
};

struct CycleOptions {
    double seconds = 60; // per module; 0: the first one until a key or a click
    bool shuffle = false;
};

struct SetupOptions {
    std::string module;
    std::string script; // empty: no script; "-": standard input
};

struct EnabledOptions {
    std::string module;
    std::optional<uint32_t> value; // 0 or 1 to store first
};

void ListModules(const HostOptions& options);
void PrintTitle(const HostOptions& options, const std::string& module);
void PrintEnabled(const HostOptions& options, const EnabledOptions& enabled);
void RunSetup(const HostOptions& options, const SetupOptions& setup);
void RunModule(const HostOptions& options, const RunOptions& run);
void RecordModule(const HostOptions& options, const RecordOptions& record);
void RunDemo(const HostOptions& options, const DemoOptions& demo);
void RunCycle(const HostOptions& options, const CycleOptions& cycle);
void ResetModule(const HostOptions& options, const std::string& module);
void Register(const HostOptions& options);
void Unregister(const HostOptions& options);
// file empty: the profile in use.
void DumpProfile(const HostOptions& options, const std::string& file);

// "Right, Space, n: next; ..." from the demo's table of keys, for its help.
std::string DemoKeysHelp();

} // namespace somnara::host
