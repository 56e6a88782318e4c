// The video-blit library's instances and image buffers: capabilities, opening and closing,
// allocation, access around a frame's writes, and the memory that faults when asked for.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <vector>

#include "os2/dive.h"
#include "somnara/video.h"

namespace {

// Exercises the library calls around an image buffer without showing a picture: the capability
// query, the life of an instance, and allocating, accessing and freeing buffers. DiveOpen gives
// the handle that the buffer calls need, a buffer number is valid from allocation until it is
// freed, and writes go between a begin and an end of access. Failures are reported through return
// codes, which the tests compare with the library's constants. The last test uses a process-wide
// fault setting and must switch it off again.
TEST(DiveCaps, ReportsTheScreenAndTheFormats) {
    BYTE formats[120] = {};
    DIVE_CAPS caps{};
    caps.ulStructLen = sizeof caps;
    caps.ulFormatLength = sizeof formats;
    caps.pFormatData = formats;
    ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), ULONG(DIVE_SUCCESS));
    EXPECT_GE(caps.ulDepth, 1u);
    EXPECT_LE(caps.ulDepth, 32u);
    EXPECT_GT(caps.ulHorizontalResolution, 0u);
    EXPECT_GT(caps.ulVerticalResolution, 0u);
    // The line length is rounded up to whole bytes. With 1023 pixels of 1 bit, for example, (1023
    // + 7) / 8 gives 128.
    EXPECT_EQ(caps.ulScanLineBytes, (caps.ulHorizontalResolution * caps.ulDepth + 7) / 8);
    FOURCC first = 0;
    // The formats arrive as plain bytes, so the first code is copied out instead of read through a
    // cast pointer, which might be misaligned.
    std::memcpy(&first, formats, sizeof first);
    EXPECT_EQ(first, FOURCC_LUT8); // the image format it takes in
}

TEST(DiveCaps, RefusesShortRecordsAndFormatBuffers) {
    BYTE formats[4] = {};
    DIVE_CAPS caps{};
    caps.ulStructLen = sizeof caps - 8;
    caps.ulFormatLength = 120;
    caps.pFormatData = formats;
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), ULONG(DIVE_ERR_INSUFFICIENT_LENGTH));
    EXPECT_EQ(DiveQueryCaps(nullptr, DIVE_BUFFER_SCREEN), ULONG(DIVE_ERR_INSUFFICIENT_LENGTH));
    // The record length is now right, so the refusal below can only come from the format buffer.
    caps.ulStructLen = sizeof caps;
    caps.ulFormatLength = sizeof formats; // room for one format of two
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), ULONG(DIVE_ERR_INSUFFICIENT_LENGTH));
    // The length field works both ways: the caller gives the room it has, and a refusal replaces
    // it with the room needed, here two codes of 4 bytes.
    EXPECT_EQ(caps.ulFormatLength, 8u); // says what it needs
}

TEST(DiveInstances, OpenAndCloseGiveDistinctHandles) {
    HDIVE a = 0, b = 0;
    ASSERT_EQ(DiveOpen(&a, FALSE, nullptr), ULONG(DIVE_SUCCESS));
    ASSERT_EQ(DiveOpen(&b, FALSE, nullptr), ULONG(DIVE_SUCCESS));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(DiveClose(a), ULONG(DIVE_SUCCESS));
    EXPECT_EQ(DiveClose(a), ULONG(DIVE_ERR_INVALID_INSTANCE)); // already closed
    ULONG buffer = 0;
    // A closed handle must be refused by other calls too, while instance b is still open and
    // unaffected.
    EXPECT_EQ(DiveAllocImageBuffer(a, &buffer, FOURCC_LUT8, 4, 4, 0, nullptr),
              ULONG(DIVE_ERR_INVALID_INSTANCE));
    EXPECT_EQ(DiveClose(b), ULONG(DIVE_SUCCESS));
}

TEST(DiveImageBuffers, AreBlankLinesWithoutGaps) {
    HDIVE dive = 0;
    DiveOpen(&dive, FALSE, nullptr);
    ULONG buffer = 0;
    // The width is odd and the line length is passed as 0, so the library picks it. Any padding to
    // a rounder length would show up as lineBytes other than 321.
    ASSERT_EQ(DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 321, 7, 0, nullptr),
              ULONG(DIVE_SUCCESS));
    EXPECT_NE(buffer, ULONG(DIVE_BUFFER_SCREEN));
    PBYTE address = nullptr;
    ULONG lineBytes = 0, lines = 0;
    ASSERT_EQ(DiveBeginImageBufferAccess(dive, buffer, &address, &lineBytes, &lines),
              ULONG(DIVE_SUCCESS));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(lineBytes, 321u);
    EXPECT_EQ(lines, 7u);
    for (size_t i = 0; i < 321 * 7; ++i)
        ASSERT_EQ(address[i], 0) << i;
    std::memset(address, 0x5A, 321 * 7); // all of it writable
    EXPECT_EQ(DiveEndImageBufferAccess(dive, buffer), ULONG(DIVE_SUCCESS));

    // The same memory on the next access.
    PBYTE again = nullptr;
    // The line length and line count are optional, and a caller that knows them may pass null.
    DiveBeginImageBufferAccess(dive, buffer, &again, nullptr, nullptr);
    EXPECT_EQ(again, address);
    DiveEndImageBufferAccess(dive, buffer);

    EXPECT_EQ(DiveFreeImageBuffer(dive, buffer), ULONG(DIVE_SUCCESS));
    // Freeing ends the number's validity, so a second free and a later access are both refused
    // while the instance stays open.
    EXPECT_EQ(DiveFreeImageBuffer(dive, buffer), ULONG(DIVE_ERR_INVALID_BUFFER_NUMBER));
    EXPECT_EQ(DiveBeginImageBufferAccess(dive, buffer, &address, &lineBytes, &lines),
              ULONG(DIVE_ERR_INVALID_BUFFER_NUMBER));
    DiveClose(dive);
}

TEST(DiveImageBuffers, RefuseOtherFormatsAndSizes) {
    HDIVE dive = 0;
    DiveOpen(&dive, FALSE, nullptr);
    ULONG buffer = 0;
    EXPECT_EQ(DiveAllocImageBuffer(dive, &buffer, mmioFOURCC('R', '5', '6', '5'), 4, 4, 0, nullptr),
              ULONG(DIVE_ERR_SOURCE_FORMAT));
    EXPECT_NE(DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 0, 4, 0, nullptr),
              ULONG(DIVE_SUCCESS));
    EXPECT_NE(DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 4, 100000, 0, nullptr),
              ULONG(DIVE_SUCCESS));
    // Each line would have 6 bytes for 8 pixels. Only an explicit line length can be too short, as
    // 0 leaves the choice to the library.
    EXPECT_NE(DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 8, 4, 6, nullptr),
              ULONG(DIVE_SUCCESS)); // lines shorter than the width
    DiveClose(dive);
}

TEST(DiveImageBuffers, TheFaultAskedForHandsOutMemoryThatCannotBeWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the display may run threads of its own
    HDIVE dive = 0;
    DiveOpen(&dive, FALSE, nullptr);
    ULONG buffer = 0;
    DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 64, 64, 0, nullptr);
    // The count is in accesses: the first two get the normal memory, and the third and later ones
    // get the write-protected memory until the setting returns to 0.
    somnara::platform::SetFaultAfter(3);
    std::vector<PBYTE> addresses;
    for (int i = 0; i < 4; ++i) {
        PBYTE address = nullptr;
        DiveBeginImageBufferAccess(dive, buffer, &address, nullptr, nullptr);
        DiveEndImageBufferAccess(dive, buffer);
        addresses.push_back(address);
    }
    somnara::platform::SetFaultAfter(0);
    PBYTE after = nullptr;
    DiveBeginImageBufferAccess(dive, buffer, &after, nullptr, nullptr);
    DiveEndImageBufferAccess(dive, buffer);

    EXPECT_EQ(addresses[0], addresses[1]);
    EXPECT_NE(addresses[2], addresses[0]); // from the third access on
    EXPECT_EQ(addresses[3], addresses[2]);
    EXPECT_EQ(after, addresses[0]); // switched off again
    // The handed-out pages are mapped but read-only: mprotect reports them, a write would fault.
    const long page = sysconf(_SC_PAGESIZE);
    // mincore only takes an address on a page boundary, so the low bits are cleared. With
    // 4096-byte pages, 0x12345 would become 0x12000.
    void* pageStart =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(addresses[2]) & ~uintptr_t(page - 1));
    unsigned char resident = 0;
    // mincore fails for an unmapped range, so a result of 0 shows that the page exists, whether or
    // not it is resident.
    EXPECT_EQ(mincore(pageStart, size_t(page), &resident), 0); // mapped
    EXPECT_EQ(addresses[2][0], 0);                             // readable
    // The write happens in a child process, which dies from it, so this process can go on and
    // release the buffer and instance. In the threadsafe style the child runs this test again from
    // its start, so the steps above must work there as well.
    EXPECT_DEATH(addresses[2][10] = 1, "");
    DiveFreeImageBuffer(dive, buffer);
    DiveClose(dive);
}

} // namespace
