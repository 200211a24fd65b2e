// What the X11 probe program paints and is called, shared by the probe and
// the tests that check its window on screen: its pattern, and the drawing
// steps that its command line may give for the paints after the first.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "window_system.h"

namespace probe {

inline constexpr const char* kCaption = "X11 Probe";

// A colour that differs between neighbouring pixels in every channel, so a
// shifted, mirrored or stretched picture never matches; never the white of
// the window background.
constexpr ws::COLORREF PatternColor(int x, int y) {
    return ws::RGB((x * 7 + y) & 0xFF, (y * 5 + (x >> 3)) & 0x7F, (x + y * 3) & 0xFF);
}

// The same colour as the screen holds it: 0xRRGGBB.
constexpr std::uint32_t ScreenColor(int x, int y) {
    const ws::COLORREF c = PatternColor(x, y);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// One drawing step of a paint, as words on the probe's command line:
//   keep                         the erase leaves the picture as it was
//   fill L T R B BRUSH           FillRect with a brush (COLOR_WINDOW + 1, ...)
//   pixels L T R B SHIFT DIR     SetPixel over the rectangle, column after
//                                column (DIR 1 from the left, -1 from the
//                                right), each (x, y) in PatternColor(x + SHIFT, y)
//   text X Y WORD                TextOutA of WORD at (X, Y)
//   wait MS                      the paint pauses, so that a present is due
struct Step {
    enum class Kind { Keep, Fill, Pixels, Text, Wait };
    Kind kind = Kind::Keep;
    int left = 0, top = 0, right = 0, bottom = 0;  // text: where; wait: milliseconds in `left`
    ws::HBRUSH brush = 0;
    int shift = 0;
    int direction = 1;
    std::string text;
};

inline std::vector<std::string> Words(const Step& step) {
    const auto n = [](auto value) { return std::to_string(value); };
    switch (step.kind) {
        case Step::Kind::Fill:
            return {"fill", n(step.left), n(step.top), n(step.right), n(step.bottom), n(step.brush)};
        case Step::Kind::Pixels:
            return {"pixels", n(step.left), n(step.top), n(step.right), n(step.bottom), n(step.shift),
                    n(step.direction)};
        case Step::Kind::Text:
            return {"text", n(step.left), n(step.top), step.text};
        case Step::Kind::Wait:
            return {"wait", n(step.left)};
        case Step::Kind::Keep:
        default:
            return {"keep"};
    }
}

// False when the words are not steps.
inline bool ParseSteps(const std::string& line, std::vector<Step>* steps) {
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        Step step;
        if (word == "keep") {
            step.kind = Step::Kind::Keep;
        } else if (word == "fill") {
            step.kind = Step::Kind::Fill;
            in >> step.left >> step.top >> step.right >> step.bottom >> step.brush;
        } else if (word == "pixels") {
            step.kind = Step::Kind::Pixels;
            in >> step.left >> step.top >> step.right >> step.bottom >> step.shift >> step.direction;
        } else if (word == "text") {
            step.kind = Step::Kind::Text;
            in >> step.left >> step.top >> step.text;
        } else if (word == "wait") {
            step.kind = Step::Kind::Wait;
            in >> step.left;
        } else {
            return false;
        }
        if (in.fail()) return false;
        steps->push_back(step);
    }
    return true;
}

inline bool KeepsBackground(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.kind == Step::Kind::Keep) return true;
    }
    return false;
}

}  // namespace probe
