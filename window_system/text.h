// Text for the drawing layer: one line rendered in the system's font into a
// coverage bitmap, which the core then draws with the context's colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ws::text {

// One rendered line. The box is the string's advance width by the font's line
// height, with the baseline at the font's ascent, so that (0, 0) is the top-left
// corner of the text cell. coverage[y * width + x] is the ink: 0 none, 255 full.
struct LineBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// Renders `text` (bytes 0x20-0x7E as themselves, others as the font's glyph for
// Latin-1) in the system's font, which is found and opened on first use.
// An empty box when no font could be had; see FontProblem.
LineBitmap RenderLine(std::string_view text);

// Empty when a font is ready; otherwise what went wrong, for a message.
std::string FontProblem();

// The font in use: its family, pixel size, line height and file, for
// diagnostics; empty when there is none.
std::string FontDescription();

}  // namespace ws::text
