// Test harness for an effect's render thread body: runs it on a thread of its own against the
// module state, makes nothrow allocations fail on request, and tells whether it ended.
//
// The including test file replaces the global allocation functions (one executable each),
// so it must include this header exactly once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <thread>

#include "framework/module.h"

namespace somnara::testing_harness {

inline std::atomic<bool> failNothrowAllocations{false};

// The image size the body finds in the module state, as the start of saving leaves it.
inline void SetImageSize(SHORT width, SHORT height) {
    framework::State().imageWidth = width;
    framework::State().imageHeight = height;
}

// Starts body on its own thread with stopFlag clear; when it has not ended after the grace time
// the stop flag is raised so that the thread can be joined. Returns whether it ended by itself.
inline bool EndsByItself(void (*body)(void*), std::chrono::milliseconds grace) {
    auto& state = framework::State();
    state.stopFlag.store(0);
    state.frameCounter.store(0);
    auto run = std::async(std::launch::async, [body] { body(nullptr); });
    const bool ended = run.wait_for(grace) == std::future_status::ready;
    state.stopFlag.store(1);
    run.wait();
    return ended;
}

// EndsByItself while every nothrow allocation fails, as when memory runs out before the thread
// gets its buffers; allocations work again afterwards.
inline bool EndsByItselfWhileAllocationsFail(void (*body)(void*), std::chrono::milliseconds grace) {
    failNothrowAllocations = true;
    const bool ended = EndsByItself(body, grace);
    failNothrowAllocations = false;
    return ended;
}

// Runs body until it has presented at least the given number of frames, then stops it.
inline bool PresentsFrames(void (*body)(void*), uint32_t frames, std::chrono::seconds limit) {
    auto& state = framework::State();
    state.stopFlag.store(0);
    state.frameCounter.store(0);
    auto run = std::async(std::launch::async, [body] { body(nullptr); });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (state.frameCounter.load() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.stopFlag.store(1);
    run.wait();
    return state.frameCounter.load() >= frames;
}

} // namespace somnara::testing_harness

// Every plain allocation of the test executable goes through malloc and free, so that the
// nothrow forms can be made to fail without mixing allocators.
namespace somnara::testing_harness {
inline void* Allocate(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* AllocateOrFail(std::size_t size) noexcept {
    return failNothrowAllocations.load() ? nullptr : std::malloc(size ? size : 1);
}
} // namespace somnara::testing_harness

void* operator new(std::size_t size) {
    return somnara::testing_harness::Allocate(size);
}
void* operator new[](std::size_t size) {
    return somnara::testing_harness::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return somnara::testing_harness::AllocateOrFail(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return somnara::testing_harness::AllocateOrFail(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
