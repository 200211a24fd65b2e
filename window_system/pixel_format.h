// A display's pixel format, and the conversion of a surface's pixels into it
// when they are presented: every driver's screen gets its pixels this way.
// Each channel takes the nearest value that its mask holds, so 8-bit channels
// are kept as they are, wider ones (10 bits) keep every colour apart exactly,
// and narrower ones (5 or 6 bits) show the closest colour they have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "driver.h"

namespace ws {

struct PixelFormat {
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
    int bitsPerPixel = 32;  // of an image: 8, 16, 24 or 32
    bool msbFirst = false;  // the image's byte order: most significant byte first
    // Bits set in every pixel: an alpha channel's, so that pixels are opaque
    // to a compositing manager.
    std::uint32_t alphaMask = 0;
};

// The alpha channel of a visual of `depth` bits with these colour masks: its
// bits within the depth that no colour has; none at depth 24 and below
// whatever the bits per pixel, where the spare byte is padding.
std::uint32_t AlphaMask(int depth, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

// A colour (red in the lowest byte) as the format's pixel value.
std::uint32_t FormatPixel(const PixelFormat& format, COLORREF color);

class PixelConverter {
public:
    explicit PixelConverter(const PixelFormat& format = PixelFormat{});

    const PixelFormat& format() const { return format_; }
    int BytesPerPixel() const { return format_.bitsPerPixel / 8; }

    // Writes the pixels of `area` (inside the surface) into an image of the
    // format: pixel (area.left, area.top) at `image`, rows `bytesPerLine` apart.
    // `streaming`: the image is read next by another process (a shared-memory
    // image), so its stores may go past this processor's caches.
    void Convert(const Surface& surface, const RECT& area, std::uint8_t* image, std::size_t bytesPerLine,
                 bool streaming = false) const;
    // Sets width x height pixels of such an image to one colour.
    void Fill(COLORREF color, int width, int height, std::uint8_t* image, std::size_t bytesPerLine) const;

private:
    enum class Kind { SwapRedBlue, Words32, Words16, Bytes24, Bytes8 };

    PixelFormat format_;
    Kind kind_;
    // Per channel of a colour, its part of the pixel value; for whole 32- and
    // 16-bit pixels already in the image's byte order.
    std::array<std::array<std::uint32_t, 256>, 3> parts_{};
};

}  // namespace ws
