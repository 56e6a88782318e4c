// The report and context records an exception handler receives, from the fault signal.
//
// On x86-64 the E-named fields hold the full 64-bit registers: RAX, RBX, RCX, RDX, RDI, RSI into
// ctx_RegEax .. ctx_RegEsi; RBP, RSP, RIP and RFLAGS into ctx_RegEbp, ctx_RegEsp, ctx_RegEip,
// ctx_EFlags; CS and SS from the saved machine context; DS, ES, FS and GS as the thread's
// selectors (signal delivery leaves them alone and the machine context does not keep them).
// R8 to R15 have no field. Information word 0 holds the access: write, read or execute from the
// page fault's error code, unknown for a fault that was no page fault.
#include <sys/ucontext.h>

#include <cstdint>

#include "kernel/exceptions.h"

namespace somnara::platform::kernel {

namespace {

#if defined(__x86_64__)

constexpr long kPageFaultTrap = 14;
constexpr unsigned long kErrorWrite = 1ul << 1;
constexpr unsigned long kErrorInstructionFetch = 1ul << 4;
constexpr unsigned long kSigcontextHasSs = 0x2; // UC_SIGCONTEXT_SS

unsigned long Selector(int which) {
    unsigned short value = 0;
    switch (which) {
    case 0:
        __asm__ volatile("mov %%ds, %0" : "=r"(value));
        break;
    case 1:
        __asm__ volatile("mov %%es, %0" : "=r"(value));
        break;
    case 2:
        __asm__ volatile("mov %%fs, %0" : "=r"(value));
        break;
    case 3:
        __asm__ volatile("mov %%gs, %0" : "=r"(value));
        break;
    default:
        __asm__ volatile("mov %%ss, %0" : "=r"(value));
        break;
    }
    return value;
}

ULONG AccessFlags(const siginfo_t* info, const mcontext_t& machine) {
    const bool pageFault = info->si_code > 0 && machine.gregs[REG_TRAPNO] == kPageFaultTrap;
    if (!pageFault) return XCPT_UNKNOWN_ACCESS;
    const auto error = static_cast<unsigned long>(machine.gregs[REG_ERR]);
    if (error & kErrorInstructionFetch) return XCPT_EXECUTE_ACCESS;
    return (error & kErrorWrite) ? XCPT_WRITE_ACCESS : XCPT_READ_ACCESS;
}

#endif

} // namespace

void BuildExceptionRecords(int signal, const siginfo_t* info, const ucontext_t* context,
                           EXCEPTIONREPORTRECORD& report, CONTEXTRECORD& registers) {
    (void)signal; // SIGSEGV and SIGBUS are both access violations here
    report = {};
    registers = {};
    report.ExceptionNum = XCPT_ACCESS_VIOLATION;
    report.cParameters = 2;
    report.ExceptionInfo[1] = reinterpret_cast<uintptr_t>(info->si_addr);
#if defined(__x86_64__)
    const mcontext_t& m = context->uc_mcontext;
    report.ExceptionAddress = reinterpret_cast<PVOID>(m.gregs[REG_RIP]);
    report.ExceptionInfo[0] = AccessFlags(info, m);
    registers.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
    auto reg = [&m](int index) { return static_cast<unsigned long>(m.gregs[index]); };
    registers.ctx_RegEax = reg(REG_RAX);
    registers.ctx_RegEbx = reg(REG_RBX);
    registers.ctx_RegEcx = reg(REG_RCX);
    registers.ctx_RegEdx = reg(REG_RDX);
    registers.ctx_RegEdi = reg(REG_RDI);
    registers.ctx_RegEsi = reg(REG_RSI);
    registers.ctx_RegEbp = reg(REG_RBP);
    registers.ctx_RegEsp = reg(REG_RSP);
    registers.ctx_RegEip = reg(REG_RIP);
    registers.ctx_EFlags = reg(REG_EFL);
    // cs, gs, fs and ss as 16-bit fields of one word, ss only where the kernel saved it.
    const unsigned long packed = reg(REG_CSGSFS);
    registers.ctx_SegCs = packed & 0xFFFF;
    registers.ctx_SegSs =
        (context->uc_flags & kSigcontextHasSs) ? (packed >> 48) & 0xFFFF : Selector(4);
    registers.ctx_SegDs = Selector(0);
    registers.ctx_SegEs = Selector(1);
    registers.ctx_SegFs = Selector(2);
    registers.ctx_SegGs = Selector(3);
#elif defined(__aarch64__)
    const mcontext_t& m = context->uc_mcontext;
    report.ExceptionAddress = reinterpret_cast<PVOID>(m.pc);
    report.ExceptionInfo[0] = XCPT_UNKNOWN_ACCESS;
    registers.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    registers.ctx_RegEax = m.regs[0];
    registers.ctx_RegEbx = m.regs[1];
    registers.ctx_RegEcx = m.regs[2];
    registers.ctx_RegEdx = m.regs[3];
    registers.ctx_RegEdi = m.regs[4];
    registers.ctx_RegEsi = m.regs[5];
    registers.ctx_RegEbp = m.regs[29];
    registers.ctx_RegEsp = m.sp;
    registers.ctx_RegEip = m.pc;
    registers.ctx_EFlags = m.pstate;
#else
    (void)context;
    report.ExceptionInfo[0] = XCPT_UNKNOWN_ACCESS;
#endif
}

void ApplyContextRecord(const CONTEXTRECORD& registers, ucontext_t* context) {
#if defined(__x86_64__)
    greg_t* g = context->uc_mcontext.gregs;
    if (registers.ContextFlags & CONTEXT_INTEGER) {
        g[REG_RAX] = static_cast<greg_t>(registers.ctx_RegEax);
        g[REG_RBX] = static_cast<greg_t>(registers.ctx_RegEbx);
        g[REG_RCX] = static_cast<greg_t>(registers.ctx_RegEcx);
        g[REG_RDX] = static_cast<greg_t>(registers.ctx_RegEdx);
        g[REG_RDI] = static_cast<greg_t>(registers.ctx_RegEdi);
        g[REG_RSI] = static_cast<greg_t>(registers.ctx_RegEsi);
    }
    if (registers.ContextFlags & CONTEXT_CONTROL) {
        g[REG_RBP] = static_cast<greg_t>(registers.ctx_RegEbp);
        g[REG_RSP] = static_cast<greg_t>(registers.ctx_RegEsp);
        g[REG_RIP] = static_cast<greg_t>(registers.ctx_RegEip);
        g[REG_EFL] = static_cast<greg_t>(registers.ctx_EFlags);
    }
#elif defined(__aarch64__)
    auto& m = context->uc_mcontext;
    if (registers.ContextFlags & CONTEXT_INTEGER) {
        m.regs[0] = registers.ctx_RegEax;
        m.regs[1] = registers.ctx_RegEbx;
        m.regs[2] = registers.ctx_RegEcx;
        m.regs[3] = registers.ctx_RegEdx;
        m.regs[4] = registers.ctx_RegEdi;
        m.regs[5] = registers.ctx_RegEsi;
    }
    if (registers.ContextFlags & CONTEXT_CONTROL) {
        m.regs[29] = registers.ctx_RegEbp;
        m.sp = registers.ctx_RegEsp;
        m.pc = registers.ctx_RegEip;
    }
#else
    (void)registers;
    (void)context;
#endif
}

} // namespace somnara::platform::kernel
