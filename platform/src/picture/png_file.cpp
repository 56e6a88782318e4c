// RGB PNG files through libpng.
#include "picture/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "somnara/files.h"

namespace somnara::platform::picture {

namespace {

// libpng's own handler would print its message; the caller's one line names the file instead.
void OnPngError(png_structp png, png_const_charp message) {
    // The error pointer is the address of WriteRgbPng's reason string, so the message outlives the
    // jump.
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    *reason = message;
    // libpng requires that an error handler never returns; control resumes at the setjmp in
    // WriteRgbPng, in its failing branch.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

} // namespace

bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
                 std::string* error) {
    if (width <= 0 || height <= 0) {
        *error = "nothing to write (empty picture)";
        return false;
    }
    ReplacementFile file;
    if (!file.Create(path, error)) return false;
    FILE* f = file.OpenStream(error);
    if (!f) return false;
    // Stands as the reason when libpng fails without reporting a message.
    std::string reason = "cannot be encoded";
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so a jump out of libpng does not skip its destructor.
    std::vector<png_byte> row(size_t(width) * 3);
    volatile bool ok = png && info; // volatile: survives libpng's longjmp on a write error
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // The pitch counts pixels, not bytes, so a caller can pass a part of a wider picture.
            const uint32_t* src = pixels + size_t(y) * pitch;
            for (int x = 0; x < width; ++x) {
                // The top byte is dropped: 0x00112233 becomes the bytes 11, 22, 33.
                row[x * 3] = (src[x] >> 16) & 0xFF;
                row[x * 3 + 1] = (src[x] >> 8) & 0xFF;
                row[x * 3 + 2] = src[x] & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing flushes buffered data, so a full disk may show only here. The stream is closed on
    // failure too, but an earlier reason is kept.
    if (std::fclose(f) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        *error = path + ": cannot be written (" + reason + ")";
        return false;
    }
    // Reached only with the picture complete and the stream closed; every failure above returns
    // without committing.
    return file.Commit(error);
}

} // namespace somnara::platform::picture
