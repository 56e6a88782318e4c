// The thread table, the trampoline every _beginthread thread runs through, and ending threads.
#include "kernel/threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "kernel/exceptions.h"
#include "os2/dos.h"

namespace somnara::platform::kernel {

namespace {

// C++ code needs far more than the few kilobytes the old platform's threads were given.
constexpr size_t kMinimumStack = 1 << 20;

struct ThreadRecord {
    TID id = 0;
    pthread_t thread{};
    bool ended = false;
    void (*start)(void*) = nullptr;
    void* arg = nullptr;
    sigjmp_buf exitPoint;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable threadEnded;
    std::map<TID, std::unique_ptr<ThreadRecord>> threads; // ended ones stay: waits return at once
    TID nextId = 2;                                       // 1 is the process's first thread
};

// Never destroyed: a detached thread may still be ending while the process runs its exit handlers.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}
const pthread_t firstThread = pthread_self(); // set while the library loads

// Read in the exception path on the signal stack: no lazy allocation of thread storage there.
__attribute__((tls_model("initial-exec"))) thread_local ThreadRecord* self = nullptr;

void* Trampoline(void* argument) {
    ThreadRecord* record = static_cast<ThreadRecord*>(argument);
    self = record;
    if (sigsetjmp(record->exitPoint, 1) == 0) record->start(record->arg);
    // Here when the body returned or the thread was ended from anywhere inside it.
    ReleaseThreadExceptionState();
    self = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    record->ended = true;
    registry.threadEnded.notify_all();
    return nullptr;
}

bool IsFirstThread() {
    return getpid() == static_cast<pid_t>(syscall(SYS_gettid));
}

} // namespace

int StartThread(void (*start)(void*), unsigned stackSize, void* arg) {
    if (!start) return -1;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t stack = (std::max<size_t>(stackSize, kMinimumStack) + page - 1) / page * page;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return -1;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stack);

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto record = std::make_unique<ThreadRecord>();
    record->id = registry.nextId;
    record->start = start;
    record->arg = arg;
    // The thread cannot mark itself ended before the lock is released, so the record is complete
    // for anyone who finds it.
    const int failed = pthread_create(&record->thread, &attributes, Trampoline, record.get());
    pthread_attr_destroy(&attributes);
    if (failed) return -1;
    const TID id = registry.nextId++;
    registry.threads.emplace(id, std::move(record));
    return static_cast<int>(id);
}

void EndCallingThread(ULONG result) {
    if (ThreadRecord* record = self) siglongjmp(record->exitPoint, 1);
    if (IsFirstThread()) std::exit(static_cast<int>(result));
    pthread_exit(nullptr);
}

bool WithLiveThread(TID id, const std::function<void(pthread_t)>& action) {
    if (id == 0) {
        action(pthread_self());
        return true;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (id == 1) {
        action(firstThread);
        return true;
    }
    auto it = registry.threads.find(id);
    if (it == registry.threads.end() || it->second->ended) return false;
    action(it->second->thread);
    return true;
}

unsigned RunningThreads() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return static_cast<unsigned>(
        std::count_if(registry.threads.begin(), registry.threads.end(),
                      [](const auto& entry) { return !entry.second->ended; }));
}

APIRET WaitForThread(TID id, bool wait) {
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    auto it = registry.threads.find(id);
    if (it == registry.threads.end()) return ERROR_INVALID_THREADID;
    ThreadRecord& record = *it->second;
    if (self == &record) return ERROR_INVALID_THREADID; // a thread cannot outwait itself
    if (!wait) return record.ended ? NO_ERROR : ERROR_THREAD_NOT_TERMINATED;
    registry.threadEnded.wait(lock, [&record] { return record.ended; });
    return NO_ERROR;
}

} // namespace somnara::platform::kernel
