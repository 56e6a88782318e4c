// The crash report's exact lines, and the handler passing on everything but access violations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../src/crash_handler.h"
#include "test_module_definition.h"

namespace somnara::framework {
namespace {

// Fills an access violation record and a context by hand and returns the text WriteCrashReport
// makes of them. The module name, time and write access flag are fixed here and must agree with
// kHead; only the context flags and the fault address vary.
std::string Report(ULONG contextFlags, uintptr_t faultAddress) {
    EXCEPTIONREPORTRECORD report = {};
    report.ExceptionNum = XCPT_ACCESS_VIOLATION;
    report.cParameters = 2;
    report.ExceptionInfo[0] = XCPT_WRITE_ACCESS;
    report.ExceptionInfo[1] = faultAddress;
    CONTEXTRECORD context = {};
    context.ContextFlags = contextFlags;
    // Every register a distinct value; two of them wider than 32 bits.
    context.ctx_SegGs = 0x1;
    context.ctx_SegFs = 0x2;
    context.ctx_SegEs = 0x3;
    context.ctx_SegDs = 0x4;
    // Wider than 32 bits, as EIP is below, so a report that cut registers to eight digits would
    // fail the comparison.
    context.ctx_RegEax = 0x7FFF12345678ul;
    context.ctx_RegEbx = 0x6;
    context.ctx_RegEcx = 0x7;
    context.ctx_RegEdx = 0x8;
    context.ctx_RegEdi = 0x9;
    context.ctx_RegEsi = 0xA;
    context.ctx_SegSs = 0x2B;
    context.ctx_RegEsp = 0xC;
    context.ctx_RegEbp = 0xD;
    context.ctx_EFlags = 0x10246;
    context.ctx_SegCs = 0x33;
    context.ctx_RegEip = 0x55555555ABCDul;

    // The stream allocates the buffer and sets text and size. Both are dependable only after a
    // flush or close, hence fclose before the copy, and the buffer is the caller's to free.
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    WriteCrashReport(file, "Fluid (DIVE)", "Tue Dec 22 03:19:33 2026\n", report, context);
    std::fclose(file);
    std::string result(text, size);
    free(text);
    return result;
}

// Holds a zero fault address, so it matches only reports made with Report(flags, 0).
const char* const kHead = "Module Fluid (DIVE) crashed at Tue Dec 22 03:19:33 2026\n"
                          "ACCESS VIOLATION (xcpt # 0xC0000005)\n"
                          "xcpt info[0] flags = 0x02\n"
                          "xcpt info[1] faultaddr = 0x00000000\n";
const char* const kSegments = "  GS = 0x00000001\n"
                              "  FS = 0x00000002\n"
                              "  ES = 0x00000003\n"
                              "  DS = 0x00000004\n";
const char* const kInteger = "  EAX = 0x7FFF12345678\n"
                             "  EBX = 0x00000006\n"
                             "  ECX = 0x00000007\n"
                             "  EDX = 0x00000008\n"
                             "  EDI = 0x00000009\n"
                             "  ESI = 0x0000000A\n";
const char* const kControl = "  SS = 0x0000002B\n"
                             "  ESP = 0x0000000C\n"
                             "  EBP = 0x0000000D\n"
                             "  EFLAGS = 0x00010246\n"
                             "  CS = 0x00000033\n"
                             "  EIP = 0x55555555ABCD\n";

TEST(CrashLog, RegisterGroupsFollowTheContextFlagsInTheirFixedOrder) {
    struct Case {
        ULONG flags;
        std::string groups;
    };
    // Bit 0x4 selects the segments, 0x2 the integer registers and 0x1 the control registers. For
    // example, 0x5 is 0x4 + 0x1 and expects kSegments followed by kControl, with the integer group
    // left out.
    const Case cases[] = {
        {0x7, std::string(kSegments) + kInteger + kControl},
        {0x1, kControl},
        {0x2, kInteger},
        {0x4, kSegments},
        {0x5, std::string(kSegments) + kControl},
        {0x0, ""},
        {0xF, std::string(kSegments) + kInteger + kControl}, // floating point: nothing more
    };
    for (const Case& c : cases) {
        char flagsLine[64];
        // The flags line is printed for every case, even 0x0, and stands between the head and the
        // groups.
        std::snprintf(flagsLine, sizeof flagsLine, "  ContextFlags = 0x%08X\n", c.flags);
        EXPECT_EQ(Report(c.flags, 0), kHead + std::string(flagsLine) + c.groups)
            << "flags " << c.flags;
    }
}

// Eight digits are the minimum width, not a limit: 0x10 is padded to 0x00000010, while a 48-bit
// address keeps all twelve digits.
TEST(CrashLog, FaultAddressIsPrintedInFull) {
    const std::string report = Report(0, 0x7F00DEADBEEFul);
    EXPECT_NE(report.find("xcpt info[1] faultaddr = 0x7F00DEADBEEF\n"), std::string::npos);
    EXPECT_NE(Report(0, 0x10).find("xcpt info[1] faultaddr = 0x00000010\n"), std::string::npos);
}

TEST(CrashLog, OtherExceptionsArePassedOnWithoutAReport) {
    std::string folder = (std::filesystem::temp_directory_path() / "crash-log-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so folder must be a writable string and holds the real
    // name afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const auto previous = std::filesystem::current_path();
    // The check below looks for crash.log by relative name, so a fresh, empty working directory
    // keeps a file left elsewhere from deciding the result.
    std::filesystem::current_path(folder);
    for (ULONG number : {XCPT_INTEGER_DIVIDE_BY_ZERO, 0xC0000010u /* unwind, others */, 0u}) {
        EXCEPTIONREPORTRECORD report = {};
        report.ExceptionNum = number;
        CONTEXTRECORD context = {};
        EXPECT_EQ(CrashHandler(&report, nullptr, &context, nullptr), XCPT_CONTINUE_SEARCH);
    }
    EXPECT_FALSE(std::filesystem::exists("crash.log"));
    // The working directory belongs to the whole process, so it is put back for later tests, and
    // before the folder it pointed to is removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace somnara::framework
