// An animated GIF written frame by frame, each frame with a local colour map of 256 entries.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "somnara/files.h"
#include "somnara/video.h"

namespace somnara::platform {

namespace {

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

void Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Makes the animation repeat forever in viewers.
bool PutLoopExtension(GifFileType* gif) {
    // The array holds 12 bytes with its terminating zero; the block sends 11, the eight-byte
    // identifier and three-byte code.
    static const char application[] = "NETSCAPE2.0";
    // Sub-block number 1, then a 16-bit repeat count, low byte first; a count of 0 means no end.
    unsigned char loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

// A recording still open here is finished and takes its final name; call Discard first to drop it
// instead.
GifRecording::~GifRecording() {
    Close(nullptr);
}

bool GifRecording::Open(const std::string& path, ULONG width, ULONG height, std::string* error) {
    Close(nullptr);
    // GIF stores width and height in 16 bits each, so 65535 is the largest side.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        Fail(error, path + ": a GIF cannot hold a " + std::to_string(width) + "x" +
                        std::to_string(height) + " image");
        return false;
    }
    // Written beside its final name and renamed there when closed, so no link or device at the
    // name is written through and no animation without its trailer ever carries it. The temporary
    // gets the permissions the user's umask gives any new file (the GIF library's own would be
    // private); the library closes a duplicate of its descriptor.
    auto replacement = std::make_unique<ReplacementFile>();
    if (!replacement->Create(path, error)) return false;
    const int descriptor = dup(replacement->descriptor());
    if (descriptor < 0) {
        Fail(error, path + ": cannot be written (" + std::strerror(errno) + ")");
        return false;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileHandle(descriptor, &code);
    if (!gif) {
        // No GIF handle exists to close the duplicate, so it is closed here.
        close(descriptor);
        Fail(error, path + ": cannot be written (" + GifError(code) + ")");
        return false;
    }
    // Must come before the screen descriptor, because the version is written in the header with
    // it, and extension blocks need 89a.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 8, 0, nullptr) !=
            GIF_OK ||
        !PutLoopExtension(gif)) {
        // Copied before the close below, which frees gif.
        const std::string message = GifError(gif->Error);
        EGifCloseFile(gif, &code);
        Fail(error, path + ": " + message);
        return false;
    }
    // The members change only once everything has succeeded, so after a failed Open file_ is null
    // and AddFrame refuses.
    file_ = gif;
    replacement_ = std::move(replacement);
    path_ = path;
    width_ = width;
    height_ = height;
    return true;
}

// Takes the size from Open: pixels must hold width_ * height_ bytes in rows without padding, and
// palette 256 entries. The delay is in hundredths of a second, so 4 plays at 25 frames a second.
bool GifRecording::AddFrame(const BYTE* pixels, const RGB2* palette, unsigned delayCentiseconds,
                            std::string* error) {
    auto* gif = static_cast<GifFileType*>(file_);
    if (!gif) {
        Fail(error, "GIF recording: no file is open");
        return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = static_cast<int>(delayCentiseconds);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType{palette[i].bRed, palette[i].bGreen, palette[i].bBlue};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // The graphics control block applies to the image that follows it, so it goes first.
    bool ok = map && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, static_cast<int>(width_), static_cast<int>(height_),
                               false, map) == GIF_OK;
    // The image descriptor keeps its own copy of the map, so this one can go before the rows are
    // written; a null map is accepted.
    GifFreeMapObject(map);
    // Stops at the first row that fails. At width 640, row 2 starts at byte 1280.
    for (ULONG y = 0; ok && y < height_; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(pixels + size_t{y} * width_),
                         static_cast<int>(width_)) == GIF_OK;
    if (!ok) Fail(error, path_ + ": " + GifError(gif->Error));
    return ok;
}

bool GifRecording::Close(std::string* error) {
    auto* gif = static_cast<GifFileType*>(file_);
    if (!gif) return true;
    // Cleared before closing, so a second Close, such as the destructor's, returns true without
    // touching the freed handle.
    file_ = nullptr;
    // Held locally so that each way out gives up the temporary; Commit is reached only after the
    // library has written the trailer and closed without error.
    const std::unique_ptr<ReplacementFile> replacement = std::move(replacement_);
    int code = 0;
    if (EGifCloseFile(gif, &code) != GIF_OK) {
        Fail(error, path_ + ": " + GifError(code));
        return false;
    }
    return replacement->Commit(error);
}

void GifRecording::Discard() {
    auto* gif = static_cast<GifFileType*>(file_);
    if (!gif) return;
    file_ = nullptr;
    int code = 0;
    // Still needed to free the handle and its descriptor; its result does not matter, since the
    // replacement is dropped without Commit.
    EGifCloseFile(gif, &code);
    replacement_.reset();
}

} // namespace somnara::platform
