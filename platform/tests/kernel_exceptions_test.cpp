// Exception handlers on real faults: the report and context records a handler receives, a
// handler ending its own thread alone, the handler chain, continuing after a repair, and faults no
// handler takes (or divide faults, which are not access violations) ending the process.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "os2/dive.h"
#include "os2/dos.h"
#include "os2/runtime.h"
#include "somnara/video.h"

namespace {

// What the handler saw, copied out of the records for the test's thread to check.
struct Seen {
    std::atomic<int> calls{0};
    ULONG number = 0, parameters = 0, contextFlags = 0;
    uintptr_t access = 0, address = 0;
    PVOID exceptionAddress = nullptr;
    CONTEXTRECORD registers{};
    std::atomic<bool> pastTheFault{false};
};
Seen seen;

ULONG APIENTRY EndThreadHandler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD,
                                PCONTEXTRECORD context, PVOID) {
    if (report->ExceptionNum != XCPT_ACCESS_VIOLATION) return XCPT_CONTINUE_SEARCH;
    seen.number = report->ExceptionNum;
    seen.parameters = report->cParameters;
    seen.access = report->ExceptionInfo[0];
    seen.address = report->ExceptionInfo[1];
    seen.exceptionAddress = report->ExceptionAddress;
    seen.contextFlags = context->ContextFlags;
    seen.registers = *context;
    ++seen.calls;
    DosExit(EXIT_THREAD, 1);
    return XCPT_CONTINUE_SEARCH; // not reached
}

ULONG APIENTRY PassOnHandler(PEXCEPTIONREPORTRECORD, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD,
                             PVOID) {
    seen.calls += 100; // counted apart from the ending handler
    return XCPT_CONTINUE_SEARCH;
}

void ResetSeen() {
    seen.calls = 0;
    seen.pastTheFault = false;
    seen.number = seen.parameters = seen.contextFlags = 0;
    seen.access = seen.address = 0;
    seen.registers = {};
}

TID Start(void (*body)(void*), void* arg = nullptr) {
    const int id = _beginthread(body, nullptr, 8192, arg);
    EXPECT_GT(id, 0);
    return TID(id);
}

// A render loop in miniature: each frame writes the image buffer; from the second access on the
// buffer cannot be written.
std::atomic<PBYTE> faultingFrame{nullptr};

void RenderBody(void*) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, EndThreadHandler};
    DosSetExceptionHandler(&record);
    HDIVE dive = 0;
    ULONG buffer = 0;
    DiveOpen(&dive, FALSE, nullptr);
    DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 32, 16, 0, nullptr);
    somnara::platform::SetFaultAfter(2);
    for (int frame = 0; frame < 3; ++frame) {
        PBYTE image = nullptr;
        ULONG lineBytes = 0, lines = 0;
        DiveBeginImageBufferAccess(dive, buffer, &image, &lineBytes, &lines);
        faultingFrame = image;
        std::memset(image + 17, frame + 1, 32 * 16 - 17);
        DiveEndImageBufferAccess(dive, buffer);
        DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN);
    }
    seen.pastTheFault = true;
    DosUnsetExceptionHandler(&record);
}

TEST(Exceptions, AFaultReachesTheHandlerWhichEndsItsThreadAlone) {
    ResetSeen();
    TID tid = Start(RenderBody);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ULONG(NO_ERROR));
    somnara::platform::SetFaultAfter(0);

    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_FALSE(seen.pastTheFault.load());
    EXPECT_EQ(seen.number, XCPT_ACCESS_VIOLATION);
    EXPECT_EQ(seen.parameters, 2u);
    EXPECT_EQ(seen.access, XCPT_WRITE_ACCESS);
    // The first byte written on the read-only page of the second frame.
    EXPECT_EQ(seen.address, reinterpret_cast<uintptr_t>(faultingFrame.load()) + 17);
    EXPECT_EQ(seen.contextFlags, CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS);
    EXPECT_EQ(seen.registers.ctx_RegEip, reinterpret_cast<unsigned long>(seen.exceptionAddress));
    EXPECT_NE(seen.registers.ctx_RegEsp, 0ul);
    EXPECT_NE(seen.registers.ctx_SegCs, 0ul);
    EXPECT_NE(seen.registers.ctx_SegSs, 0ul);
    // The process, and this thread, go on; another thread can fault and be caught again.
    ResetSeen();
    tid = Start(RenderBody);
    DosWaitThread(&tid, DCWW_WAIT);
    somnara::platform::SetFaultAfter(0);
    EXPECT_EQ(seen.calls.load(), 1);
}

#if defined(__x86_64__)
struct Page {
    Page() {
        memory =
            static_cast<BYTE*>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~Page() { munmap(memory, 4096); }
    BYTE* memory;
};

// Faults with known values in the registers, so the context record's lines can be checked.
void FaultWithKnownRegisters(void* target) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, EndThreadHandler};
    DosSetExceptionHandler(&record);
    __asm__ volatile("movabs $0x1111222233334444, %%rax\n\t"
                     "movabs $0x5555666677778888, %%rbx\n\t"
                     "movabs $0x0123456789ABCDEF, %%rcx\n\t"
                     "movabs $0x7EDCBA9876543210, %%rdx\n\t"
                     "movabs $0x0000AAAABBBBCCCC, %%rsi\n\t"
                     "movb $1, (%%rdi)\n\t"
                     :
                     : "D"(target)
                     : "rax", "rbx", "rcx", "rdx", "rsi", "memory");
    seen.pastTheFault = true;
}

TEST(Exceptions, TheContextRecordHoldsTheFullRegisters) {
    ResetSeen();
    Page page;
    TID tid = Start(FaultWithKnownRegisters, page.memory + 100);
    DosWaitThread(&tid, DCWW_WAIT);
    ASSERT_EQ(seen.calls.load(), 1);
    EXPECT_FALSE(seen.pastTheFault.load());
    EXPECT_EQ(seen.registers.ctx_RegEax, 0x1111222233334444ul);
    EXPECT_EQ(seen.registers.ctx_RegEbx, 0x5555666677778888ul);
    EXPECT_EQ(seen.registers.ctx_RegEcx, 0x0123456789ABCDEFul);
    EXPECT_EQ(seen.registers.ctx_RegEdx, 0x7EDCBA9876543210ul);
    EXPECT_EQ(seen.registers.ctx_RegEsi, 0x0000AAAABBBBCCCCul);
    EXPECT_EQ(seen.registers.ctx_RegEdi, reinterpret_cast<unsigned long>(page.memory + 100));
    EXPECT_EQ(seen.address, reinterpret_cast<uintptr_t>(page.memory + 100));
    EXPECT_EQ(seen.access, XCPT_WRITE_ACCESS);
    EXPECT_EQ(seen.registers.ctx_SegCs, 0x33ul); // Linux's 64-bit user code segment
    EXPECT_EQ(seen.registers.ctx_SegSs, 0x2Bul); // and its user data segment
}

void ReadThroughBadPage(void* target) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, EndThreadHandler};
    DosSetExceptionHandler(&record);
    mprotect(target, 4096, PROT_NONE);
    seen.access = *static_cast<volatile BYTE*>(target);
    seen.pastTheFault = true;
}

TEST(Exceptions, AReadFaultSaysRead) {
    ResetSeen();
    Page page;
    TID tid = Start(ReadThroughBadPage, page.memory);
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_EQ(seen.access, XCPT_READ_ACCESS);
    EXPECT_EQ(seen.address, reinterpret_cast<uintptr_t>(page.memory));
}
#endif

void FaultWithTwoHandlers(void* target) {
    EXCEPTIONREGISTRATIONRECORD older{nullptr, EndThreadHandler};
    EXCEPTIONREGISTRATIONRECORD newer{nullptr, PassOnHandler};
    DosSetExceptionHandler(&older);
    DosSetExceptionHandler(&newer);
    *static_cast<volatile BYTE*>(target) = 1;
    seen.pastTheFault = true;
}

TEST(Exceptions, HandlersAreCalledNewestFirst) {
    ResetSeen();
    BYTE* page =
        static_cast<BYTE*>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    TID tid = Start(FaultWithTwoHandlers, page);
    DosWaitThread(&tid, DCWW_WAIT);
    // The newer one passed it on (100), then the older one took it (1) and ended the thread.
    EXPECT_EQ(seen.calls.load(), 101);
    EXPECT_FALSE(seen.pastTheFault.load());
    munmap(page, 4096);
}

ULONG APIENTRY RepairHandler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD,
                             PCONTEXTRECORD, PVOID) {
    const uintptr_t page = report->ExceptionInfo[1] & ~uintptr_t(4095);
    mprotect(reinterpret_cast<void*>(page), 4096, PROT_READ | PROT_WRITE);
    ++seen.calls;
    return XCPT_CONTINUE_EXECUTION;
}

void FaultAndRepair(void* target) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, RepairHandler};
    DosSetExceptionHandler(&record);
    *static_cast<volatile BYTE*>(target) = 7; // faults once, then goes through
    seen.pastTheFault = true;
    DosUnsetExceptionHandler(&record);
}

TEST(Exceptions, AHandlerCanRepairAndContinue) {
    ResetSeen();
    BYTE* page =
        static_cast<BYTE*>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    TID tid = Start(FaultAndRepair, page + 8);
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_EQ(seen.calls.load(), 1);
    EXPECT_TRUE(seen.pastTheFault.load());
    EXPECT_EQ(page[8], 7);
    munmap(page, 4096);
}

TEST(Exceptions, UnsetTakesTheRecordOut) {
    EXCEPTIONREGISTRATIONRECORD a{nullptr, PassOnHandler}, b{nullptr, PassOnHandler};
    EXPECT_EQ(DosSetExceptionHandler(&a), ULONG(NO_ERROR));
    EXPECT_EQ(DosSetExceptionHandler(&b), ULONG(NO_ERROR));
    EXPECT_EQ(b.prev_structure, &a);                          // linked by the system
    EXPECT_EQ(DosUnsetExceptionHandler(&a), ULONG(NO_ERROR)); // not the newest: still found
    EXPECT_EQ(b.prev_structure, nullptr);
    EXPECT_EQ(DosUnsetExceptionHandler(&a), ULONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DosUnsetExceptionHandler(&b), ULONG(NO_ERROR));
    EXPECT_EQ(DosSetExceptionHandler(nullptr), ULONG(ERROR_INVALID_PARAMETER));
}

// ---- Faults that end the process, each in a child process of its own ----

// Killed by the signal; under the address sanitizer its own report ends the process instead.
auto DiedOf(int signal) {
    return [signal](int status) {
        if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
#if defined(__SANITIZE_ADDRESS__)
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3;
#else
        return false;
#endif
    };
}

ULONG APIENTRY ExitThreeHandler(PEXCEPTIONREPORTRECORD, PEXCEPTIONREGISTRATIONRECORD,
                                PCONTEXTRECORD, PVOID) {
    _exit(3); // a status the test recognises as "the handler was called"
}

void WriteReadOnly(void*) {
    BYTE* page =
        static_cast<BYTE*>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    *reinterpret_cast<volatile BYTE*>(page) = 1;
}

void WriteReadOnlyPassingOn(void*) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, PassOnHandler};
    DosSetExceptionHandler(&record);
    WriteReadOnly(nullptr);
}

void WriteReadOnlyAfterUnset(void*) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, ExitThreeHandler};
    DosSetExceptionHandler(&record);
    DosUnsetExceptionHandler(&record);
    WriteReadOnly(nullptr);
}

__attribute__((no_sanitize("undefined"))) void DivideByZero(void*) {
    EXCEPTIONREGISTRATIONRECORD record{nullptr, ExitThreeHandler};
    DosSetExceptionHandler(&record);
    volatile int zero = 0, numerator = 7; // both unknown, so a real division is made
    volatile int quotient = numerator / zero;
    (void)quotient;
}

void RunAndWait(void (*body)(void*)) {
    TID tid = Start(body);
    DosWaitThread(&tid, DCWW_WAIT);
    _exit(0); // the thread ended without taking the process down
}

TEST(ExceptionsDeathTest, FaultsNoHandlerTakesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndWait(WriteReadOnly), DiedOf(SIGSEGV), "");
    EXPECT_EXIT(RunAndWait(WriteReadOnlyPassingOn), DiedOf(SIGSEGV), "");
    EXPECT_EXIT(RunAndWait(WriteReadOnlyAfterUnset), DiedOf(SIGSEGV), "");
}

TEST(ExceptionsDeathTest, ADivideFaultIsNotCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndWait(DivideByZero), DiedOf(SIGFPE), "");
}

} // namespace
