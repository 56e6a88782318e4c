// Reading a PNG the platform wrote back as XRGB pixels, for the tests that check every pixel.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace somnara_test {

// Reads an RGB PNG back as XRGB pixels.
inline bool ReadPng(const std::string& path, int& w, int& h, int& colourType,
                    std::vector<uint32_t>& px) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    colourType = png_get_color_type(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    px.assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w && colourType == PNG_COLOR_TYPE_RGB; ++x)
            px[size_t(y) * w + x] = (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

} // namespace somnara_test
