// DosSetExceptionHandler / DosUnsetExceptionHandler: a chain of handlers per thread, reached from a
// real SIGSEGV / SIGBUS. The signal runs on a stack of the thread's own, set up when it registers
// its first handler, so a fault with an exhausted or broken stack still reaches the handlers.
// Faults no handler takes go on as they would have without us: the previous action (normally the
// default, which ends the process) is restored and the fault happens again.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "kernel/exceptions.h"
#include "os2/dos.h"

namespace somnara::platform::kernel {

namespace {

constexpr size_t kSignalStackSize = 256 * 1024; // the handlers format and write a report

struct SignalStack {
    void* mapping = nullptr; // guard page, then the stack
    size_t size = 0;
    stack_t previous{}; // the thread's signal stack before ours (a sanitizer's, say)
};

// Read on the signal stack: thread storage that needs no allocation on first use.
__attribute__((tls_model("initial-exec"))) thread_local PEXCEPTIONREGISTRATIONRECORD chainHead =
    nullptr;
__attribute__((tls_model("initial-exec"))) thread_local SignalStack* signalStack = nullptr;

struct sigaction previousSegv {
}, previousBus{};
std::once_flag handlersInstalled;
pthread_key_t stackKey;

bool EndOfChain(PEXCEPTIONREGISTRATIONRECORD record) {
    return record == nullptr || record == reinterpret_cast<PEXCEPTIONREGISTRATIONRECORD>(-1);
}

void FreeSignalStack(SignalStack* stack) {
    if (!stack) return;
    if (stack->previous.ss_sp) {
        sigaltstack(&stack->previous, nullptr);
    } else {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    munmap(stack->mapping, stack->size);
    delete stack;
}

// Threads the platform did not start end without the trampoline; their stack goes with them.
void OnThreadExit(void* stack) {
    if (signalStack == stack) signalStack = nullptr;
    FreeSignalStack(static_cast<SignalStack*>(stack));
}

void OnFault(int signal, siginfo_t* info, void* machineContext) {
    auto* context = static_cast<ucontext_t*>(machineContext);
    PEXCEPTIONREGISTRATIONRECORD record = chainHead;
    if (!EndOfChain(record)) {
        EXCEPTIONREPORTRECORD report;
        CONTEXTRECORD registers;
        BuildExceptionRecords(signal, info, context, report, registers);
        for (; !EndOfChain(record); record = record->prev_structure) {
            if (!record->ExceptionHandler) continue;
            // A handler may end the thread here (DosExit), which leaves through the trampoline.
            const ULONG disposition =
                record->ExceptionHandler(&report, record, &registers, nullptr);
            if (disposition == XCPT_CONTINUE_EXECUTION) {
                ApplyContextRecord(registers, context);
                return;
            }
        }
    }
    sigaction(signal, signal == SIGBUS ? &previousBus : &previousSegv, nullptr);
    if (info->si_code <= 0) raise(signal); // sent, not a fault: it would not happen again
}

void InstallHandlers() {
    pthread_key_create(&stackKey, OnThreadExit);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousSegv);
    sigaction(SIGBUS, &action, &previousBus);
}

bool EnsureSignalStack() {
    if (signalStack) return true;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* stack = new SignalStack;
    stack->size = kSignalStackSize + page;
    stack->mapping =
        mmap(nullptr, stack->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack->mapping == MAP_FAILED) {
        delete stack;
        return false;
    }
    mprotect(stack->mapping, page, PROT_NONE); // an overflowing handler faults, not scribbles
    stack_t ours{};
    ours.ss_sp = static_cast<char*>(stack->mapping) + page;
    ours.ss_size = kSignalStackSize;
    if (sigaltstack(&ours, &stack->previous) != 0) {
        munmap(stack->mapping, stack->size);
        delete stack;
        return false;
    }
    if (stack->previous.ss_flags & SS_DISABLE) stack->previous = {};
    signalStack = stack;
    pthread_setspecific(stackKey, stack);
    return true;
}

} // namespace

void ReleaseThreadExceptionState() {
    chainHead = nullptr;
    if (SignalStack* stack = signalStack) {
        signalStack = nullptr;
        pthread_setspecific(stackKey, nullptr);
        FreeSignalStack(stack);
    }
}

} // namespace somnara::platform::kernel

using namespace somnara::platform;

SOM_API APIRET APIENTRY DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD record) {
    if (!record) return ERROR_INVALID_PARAMETER;
    std::call_once(kernel::handlersInstalled, kernel::InstallHandlers);
    if (!kernel::EnsureSignalStack()) {
        std::fprintf(stderr, "DosSetExceptionHandler: no signal stack for this thread\n");
        return ERROR_INVALID_PARAMETER;
    }
    record->prev_structure = kernel::chainHead;
    kernel::chainHead = record;
    return NO_ERROR;
}

SOM_API APIRET APIENTRY DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD record) {
    // Normally the newest record; one further down the chain is taken out where it stands.
    for (PEXCEPTIONREGISTRATIONRECORD* link = &kernel::chainHead; !kernel::EndOfChain(*link);
         link = &(*link)->prev_structure) {
        if (*link == record) {
            *link = record->prev_structure;
            return NO_ERROR;
        }
    }
    return ERROR_INVALID_PARAMETER;
}
