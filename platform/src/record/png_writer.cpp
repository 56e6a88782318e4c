// Writing one frame as an 8-bit indexed PNG with its 256-entry palette.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "somnara/files.h"
#include "somnara/video.h"

namespace somnara::platform {

namespace {

void Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

struct PngErrorText {
    char text[200] = "cannot be encoded";
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* errorText = static_cast<PngErrorText*>(png_get_error_ptr(png));
    std::snprintf(errorText->text, sizeof errorText->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The libpng part, apart from the function with C++ objects, so the jump leaves none behind.
bool Encode(FILE* file, const BYTE* pixels, ULONG width, ULONG height, const png_color* colours,
            PngErrorText& errorText) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &errorText, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_set_filter(png, 0, PNG_FILTER_NONE); // filters do not help palette indices
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (ULONG y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t{y} * width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteIndexedPng(const std::string& path, const BYTE* pixels, ULONG width, ULONG height,
                     const RGB2* palette, std::string* error) {
    if (!pixels || !palette || width == 0 || height == 0) {
        Fail(error, path + ": no image to write");
        return false;
    }
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color{palette[i].bRed, palette[i].bGreen, palette[i].bBlue};

    // Written beside its final name and renamed when complete, so no link or device at the name
    // is written through and no half-written picture ever carries it.
    ReplacementFile replacement;
    if (!replacement.Create(path, error)) return false;
    FILE* file = replacement.OpenStream(error);
    if (!file) return false;
    PngErrorText errorText;
    bool written = Encode(file, pixels, width, height, colours, errorText);
    const bool closed = std::fclose(file) == 0;
    if (written && !closed)
        std::snprintf(errorText.text, sizeof errorText.text, "write failed (%s)",
                      std::strerror(errno));
    if (!written || !closed) {
        Fail(error, path + ": " + errorText.text);
        return false;
    }
    // Not waiting for the disk: a recording would wait at every frame (five times slower), and a
    // frame lost to a power cut costs little.
    return replacement.Commit(error, ReplacementFile::Sync::FileSystem);
}

} // namespace somnara::platform
