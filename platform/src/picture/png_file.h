// Internal: writing XRGB pixels as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

namespace somnara::platform::picture {

// Writes width x height pixels (row 0 at the top, `pitch` pixels per row) to path, through a
// temporary file renamed into place, so a failed write leaves nothing behind. False, with the
// reason in *error, when it cannot.
bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
                 std::string* error);

} // namespace somnara::platform::picture
