// Kernel calls: threads and priorities, sleeping, beeps, exception handlers and devices.
#pragma once

#include "os2/types.h"

// Declares the kernel services of the platform: thread control, exception handlers and device
// access. Apart from DosSleep-like simple calls, the work is done through caller-supplied
// structures and pointers, and except for DosExit each call returns an APIRET in which NO_ERROR is
// 0. Exception handling links registration records into a chain, whose handlers receive the report
// and register records declared here.
#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INVALID_FUNCTION 1
#define ERROR_INVALID_CATEGORY 117
// What DosWaitThread gives with DCWW_NOWAIT while the thread is still running, so it is a state to
// poll for, not a failure.
#define ERROR_THREAD_NOT_TERMINATED 294
#define ERROR_INVALID_THREADID 309

// ---- Threads and priorities ----
#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2
#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
#define EXIT_THREAD 0
#define EXIT_PROCESS 1

SOM_API APIRET APIENTRY DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id);
// The thread id goes in by pointer, so it has to be in a variable the call can also write to.
SOM_API APIRET APIENTRY DosWaitThread(TID* tid, ULONG option);
SOM_API APIRET APIENTRY DosSleep(ULONG milliseconds);
SOM_API APIRET APIENTRY DosBeep(ULONG frequency, ULONG milliseconds);
// Not declared noreturn, so the compiler treats code after a call as reachable.
SOM_API void APIENTRY DosExit(ULONG action, ULONG result);

// ---- Exceptions ----
#define XCPT_CONTINUE_SEARCH 0x00000000u
// A handler's return value: execution resumes with the registers in the context record, so the
// cause must have been dealt with first or the fault repeats.
#define XCPT_CONTINUE_EXECUTION 0xFFFFFFFFu
#define XCPT_ACCESS_VIOLATION 0xC0000005u
#define XCPT_INTEGER_DIVIDE_BY_ZERO 0xC000009Bu
#define XCPT_READ_ACCESS 0x00000001u
#define XCPT_UNKNOWN_ACCESS 0x00000000u
#define XCPT_WRITE_ACCESS 0x00000002u
#define XCPT_EXECUTE_ACCESS 0x00000004u
#define EXCEPTION_MAXIMUM_PARAMETERS 4

#define CONTEXT_CONTROL 0x00000001u
#define CONTEXT_INTEGER 0x00000002u
#define CONTEXT_SEGMENTS 0x00000004u
#define CONTEXT_FLOATING_POINT 0x00000008u
// The four bits above together: 1 + 2 + 4 + 8 = 0xF.
#define CONTEXT_FULL 0x0000000Fu

typedef struct _EXCEPTIONREPORTRECORD {
    ULONG ExceptionNum;
    ULONG fHandlerFlags;
    struct _EXCEPTIONREPORTRECORD* NestedExceptionReportRecord;
    PVOID ExceptionAddress;
    ULONG cParameters;
    // Pointer-sized entries, because a fault address would not fit a 32-bit ULONG; cParameters
    // tells how many are filled.
    uintptr_t ExceptionInfo[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTIONREPORTRECORD, *PEXCEPTIONREPORTRECORD;

// The saved registers. Fields are machine words: on a 64-bit processor the E-named fields hold the
// full 64-bit registers (ctx_RegEax holds RAX, ctx_RegEip holds RIP and so on).
typedef struct _CONTEXTRECORD {
    ULONG ContextFlags;
    unsigned long ctx_SegGs;
    unsigned long ctx_SegFs;
    unsigned long ctx_SegEs;
    unsigned long ctx_SegDs;
    unsigned long ctx_RegEdi;
    unsigned long ctx_RegEsi;
    unsigned long ctx_RegEax;
    unsigned long ctx_RegEbx;
    unsigned long ctx_RegEcx;
    unsigned long ctx_RegEdx;
    unsigned long ctx_RegEbp;
    unsigned long ctx_RegEip;
    unsigned long ctx_SegCs;
    unsigned long ctx_EFlags;
    unsigned long ctx_RegEsp;
    unsigned long ctx_SegSs;
} CONTEXTRECORD, *PCONTEXTRECORD;

// Declared ahead because ERR takes a pointer to this record while the record itself holds an ERR.
struct _EXCEPTIONREGISTRATIONRECORD;
typedef ULONG(APIENTRY* ERR)(PEXCEPTIONREPORTRECORD, struct _EXCEPTIONREGISTRATIONRECORD*,
                             PCONTEXTRECORD, PVOID);
typedef struct _EXCEPTIONREGISTRATIONRECORD {
    // Link to the previously registered handler. The chain runs through the records themselves, so
    // a record must stay in place until it is unset.
    struct _EXCEPTIONREGISTRATIONRECORD* prev_structure;
    ERR ExceptionHandler;
} EXCEPTIONREGISTRATIONRECORD, *PEXCEPTIONREGISTRATIONRECORD;

SOM_API APIRET APIENTRY DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD record);
SOM_API APIRET APIENTRY DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD record);

// ---- Devices ----
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001u
// Zero, so it adds no bit when combined with OPEN_ACTION_OPEN_IF_EXISTS and cannot be tested for
// with a mask.
#define OPEN_ACTION_FAIL_IF_NEW 0x0000u
#define OPEN_SHARE_DENYNONE 0x0040u
#define OPEN_ACCESS_READWRITE 0x0002u
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000u
#define FILE_NORMAL 0x0000u
#define FILE_EXISTED 0x0001u

SOM_API APIRET APIENTRY DosOpen(PCSZ name, PHFILE file, PULONG action, ULONG size, ULONG attributes,
                                ULONG openFlags, ULONG openMode, PVOID eaBuffer);
SOM_API APIRET APIENTRY DosClose(HFILE file);
// For each buffer, the Max argument is its capacity, while the Length pointer reports the bytes
// actually used.
SOM_API APIRET APIENTRY DosDevIOCtl(HFILE device, ULONG category, ULONG function, PVOID params,
                                    ULONG paramsMax, PULONG paramsLength, PVOID data, ULONG dataMax,
                                    PULONG dataLength);
