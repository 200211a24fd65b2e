// The conversion of surface pixels into a display's pixel format.
#include "pixel_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ws {

namespace {

// An 8-bit channel value at the nearest value of a mask's bits, in place.
std::uint32_t ChannelPart(std::uint32_t mask, unsigned value) {
    if (mask == 0) return 0;
    const std::uint64_t top = (std::uint64_t{1} << std::popcount(mask)) - 1;
    return static_cast<std::uint32_t>(((value * top + 127) / 255) << std::countr_zero(mask)) & mask;
}

// Whether the format's byte order is the other one of this processor.
bool Swapped(const PixelFormat& format) { return format.msbFirst != (std::endian::native == std::endian::big); }

std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
std::uint32_t Swap16(std::uint32_t v) { return ((v >> 8) & 0xFFu) | ((v & 0xFFu) << 8); }

// Four pixels as one value of the compiler's vector extension, so that the
// common conversion runs on the vector units at any optimisation level.
using FourWords = std::uint32_t __attribute__((vector_size(16)));

// 0x00BBGGRR to 0x00RRGGBB, for one pixel or a strip's row of them.
template <typename Words>
Words SwapRedBlue(Words c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Four converted pixels to `out`; past the caches when streaming (and the
// processor can), as memory that another process reads next is better not
// kept in this one's cache lines.
void StoreFour(std::uint8_t* out, FourWords words, bool streaming) {
#if defined(__SSE2__)
    if (streaming && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
        __m128i lanes;
        std::memcpy(&lanes, &words, sizeof lanes);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), lanes);
        return;
    }
#endif
    std::memcpy(out, &words, sizeof words);
}

// Calls write(in, out, count) for each run of one row within one strip, over
// the rows of `area`; for whole strips the count is a constant (an
// std::integral_constant), so that those loops are unrolled onto the vector units.
template <typename Write>
void ForEachRun(const Surface& surface, const RECT& area, std::uint8_t* image, std::size_t bytesPerLine,
                int bytesPerPixel, Write write) {
    constexpr int kStrip = Surface::kStripWidth;
    const std::size_t stripStep = static_cast<std::size_t>(surface.height) * kStrip;
    const std::size_t stripBytes = static_cast<std::size_t>(kStrip) * static_cast<std::size_t>(bytesPerPixel);
    const int firstStrip = area.left / kStrip;
    const int firstEnd = std::min(area.right, (firstStrip + 1) * kStrip);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* out = image + static_cast<std::size_t>(y - area.top) * bytesPerLine;
        const std::uint32_t* strip = surface.pixels + surface.Index(firstStrip * kStrip, y);
        write(strip + (area.left - firstStrip * kStrip), out, firstEnd - area.left);
        out += static_cast<std::size_t>(firstEnd - area.left) * static_cast<std::size_t>(bytesPerPixel);
        strip += stripStep;
        int x = firstEnd;
        for (; x + kStrip <= area.right; x += kStrip, strip += stripStep, out += stripBytes) {
            write(strip, out, std::integral_constant<int, kStrip>{});
        }
        if (x < area.right) write(strip, out, area.right - x);
    }
}

}  // namespace

std::uint32_t AlphaMask(int depth, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
    const std::uint32_t bits = depth >= 32 ? ~std::uint32_t{0} : depth <= 0 ? 0 : (std::uint32_t{1} << depth) - 1;
    return bits & ~(redMask | greenMask | blueMask);
}

std::uint32_t FormatPixel(const PixelFormat& format, COLORREF color) {
    return ChannelPart(format.redMask, color & 0xFFu) | ChannelPart(format.greenMask, (color >> 8) & 0xFFu) |
           ChannelPart(format.blueMask, (color >> 16) & 0xFFu) | format.alphaMask;
}

PixelConverter::PixelConverter(const PixelFormat& format) : format_(format) {
    const bool swapped = Swapped(format);
    switch (format.bitsPerPixel) {
        case 32:
            kind_ = format.redMask == 0xFF0000u && format.greenMask == 0xFF00u && format.blueMask == 0xFFu && !swapped
                        ? Kind::SwapRedBlue
                        : Kind::Words32;
            break;
        case 24:
            kind_ = Kind::Bytes24;
            break;
        case 16:
            kind_ = Kind::Words16;
            break;
        default:
            kind_ = Kind::Bytes8;
            format_.bitsPerPixel = 8;
            break;
    }
    const std::uint32_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
    for (int channel = 0; channel < 3; ++channel) {
        for (unsigned value = 0; value < 256; ++value) {
            // The alpha bits ride on red's part, so that every pixel has them once.
            std::uint32_t part = ChannelPart(masks[channel], value) | (channel == 0 ? format.alphaMask : 0);
            if (swapped && kind_ == Kind::Words32) part = Swap32(part);
            if (swapped && kind_ == Kind::Words16) part = Swap16(part);
            parts_[channel][value] = part;
        }
    }
}

void PixelConverter::Convert(const Surface& surface, const RECT& area, std::uint8_t* image,
                             std::size_t bytesPerLine, bool streaming) const {
    const auto& red = parts_[0];
    const auto& green = parts_[1];
    const auto& blue = parts_[2];
    const auto value = [&](std::uint32_t color) {
        return red[color & 0xFFu] | green[(color >> 8) & 0xFFu] | blue[(color >> 16) & 0xFFu];
    };
    const int bytes = BytesPerPixel();
    const std::uint32_t alpha = format_.alphaMask;
    switch (kind_) {
        case Kind::SwapRedBlue:
            ForEachRun(surface, area, image, bytesPerLine, bytes, [&](const std::uint32_t* in, std::uint8_t* out, auto n) {
                if constexpr (std::is_same_v<decltype(n), int>) {
                    for (int k = 0; k < n; ++k) {
                        const std::uint32_t word = SwapRedBlue(in[k]) | alpha;
                        std::memcpy(out + 4 * k, &word, 4);
                    }
                } else {
                    for (int k = 0; k < n; k += 4) {
                        FourWords words;
                        std::memcpy(&words, in + k, sizeof words);
                        StoreFour(out + 4 * k, SwapRedBlue(words) | alpha, streaming);
                    }
                }
            });
            break;
        case Kind::Words32:
            ForEachRun(surface, area, image, bytesPerLine, bytes, [&](const std::uint32_t* in, std::uint8_t* out, auto n) {
                for (int k = 0; k < n; ++k) {
                    const std::uint32_t word = value(in[k]);
                    std::memcpy(out + 4 * k, &word, 4);
                }
            });
            break;
        case Kind::Words16:
            ForEachRun(surface, area, image, bytesPerLine, bytes, [&](const std::uint32_t* in, std::uint8_t* out, auto n) {
                for (int k = 0; k < n; ++k) {
                    const auto word = static_cast<std::uint16_t>(value(in[k]));
                    std::memcpy(out + 2 * k, &word, 2);
                }
            });
            break;
        case Kind::Bytes24: {
            const bool msbFirst = format_.msbFirst;
            ForEachRun(surface, area, image, bytesPerLine, bytes, [&](const std::uint32_t* in, std::uint8_t* out, auto n) {
                for (int k = 0; k < n; ++k, out += 3) {
                    const std::uint32_t v = value(in[k]);
                    out[msbFirst ? 2 : 0] = static_cast<std::uint8_t>(v);
                    out[1] = static_cast<std::uint8_t>(v >> 8);
                    out[msbFirst ? 0 : 2] = static_cast<std::uint8_t>(v >> 16);
                }
            });
            break;
        }
        case Kind::Bytes8:
            ForEachRun(surface, area, image, bytesPerLine, bytes, [&](const std::uint32_t* in, std::uint8_t* out, auto n) {
                for (int k = 0; k < n; ++k) out[k] = static_cast<std::uint8_t>(value(in[k]));
            });
            break;
    }
#if defined(__SSE2__)
    if (streaming) _mm_sfence();  // the streamed stores done before the image is handed on
#endif
}

void PixelConverter::Fill(COLORREF color, int width, int height, std::uint8_t* image,
                          std::size_t bytesPerLine) const {
    if (height <= 0 || width <= 0) return;
    // The first row converted a piece at a time from a row of one strip's
    // multiple on the stack (a surface of one row is its pixels in order),
    // so that a fill never asks for memory; then copied.
    constexpr int kPiece = 32 * Surface::kStripWidth;
    std::uint32_t pixels[kPiece];
    std::fill(std::begin(pixels), std::end(pixels), color & 0x00FFFFFFu);
    const Surface piece{kPiece, 1, pixels};
    const std::size_t bytesPerPixel = static_cast<std::size_t>(BytesPerPixel());
    for (int x = 0; x < width; x += kPiece) {
        Convert(piece, RECT{0, 0, std::min(kPiece, width - x), 1}, image + static_cast<std::size_t>(x) * bytesPerPixel,
                bytesPerLine);
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel;
    for (int y = 1; y < height; ++y) std::memcpy(image + static_cast<std::size_t>(y) * bytesPerLine, image, bytes);
}

}  // namespace ws
