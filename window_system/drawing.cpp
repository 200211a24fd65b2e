// Drawing through a paint context: single pixels (the full way of SetPixel,
// which arms the direct one of pixel_path.h), filled rectangles and lines of
// text, all clipped to the context's region. A long paint shows its progress.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core.h"
#include "text.h"

namespace ws::core {

namespace {

// A clock read every this many drawn pixels keeps its cost out of the
// per-pixel path; presents then come at most every kProgressInterval. The
// pixels of an armed column count as drawn when it is armed, so that a paint
// column after column looks at the clock every few columns.
constexpr unsigned kDrawsPerClockCheck = 4096;
constexpr std::uint64_t kProgressIntervalMs = 20;

// The box drawn for a line of text when there is no font to draw it with.
constexpr int kBlankCharWidth = 8;
constexpr int kBlankLineHeight = 16;

[[gnu::noinline]] void CheckProgress(ContextRecord& context) {
    context.drawsSinceCheck = 0;
    const std::uint64_t now = NowMilliseconds();
    if (now - context.lastPresent < kProgressIntervalMs) return;
    context.lastPresent = now;
    PresentChanges(context);
    if (!Core().displayLost) driver::Flush();
}

void CountDraws(ContextRecord& context, unsigned draws) {
    context.drawsSinceCheck += draws;
    if (context.drawsSinceCheck >= kDrawsPerClockCheck) CheckProgress(context);
}

std::uint32_t Blend(std::uint32_t ink, std::uint32_t paper, unsigned coverage) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned fg = (ink >> shift) & 0xFFu;
        const unsigned bg = (paper >> shift) & 0xFFu;
        result |= ((fg * coverage + bg * (255 - coverage) + 127) / 255) << shift;
    }
    return result;
}

void WarnNoFontOnce(const std::string& problem) {
    State& state = Core();
    if (state.textWarningGiven) return;
    state.textWarningGiven = true;
    std::fprintf(stderr, "%s: text is drawn as blank boxes: %s\n", ProgramName(),
                 problem.empty() ? "no font" : problem.c_str());
}

// The rows of column x that the clip's rectangle holding (x, y) covers become
// what SetPixel writes directly; all of them count as changed.
void ArmPixelPath(ContextRecord& context, int x, int y) {
    const RECT* rect = &context.box;
    if (!context.singleRect) {
        rect = &*std::find_if(context.clip.begin(), context.clip.end(), [&](const RECT& r) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
    }
    const RECT area{x, rect->top, x + 1, rect->bottom};
    // A present along the way disarms, so the clock comes first.
    CountDraws(context, static_cast<unsigned>((area.right - area.left) * (area.bottom - area.top)));
    context.MarkChanged(area);
    pixelPath = PixelPath{context.handle, Place(x, area.top), static_cast<std::uint64_t>(area.bottom - area.top),
                          context.surface.pixels + context.surface.Index(x, area.top)};
}

}  // namespace

COLORREF SetPixelThroughCore(HDC hdc, int x, int y, COLORREF color) {
    if (hot.tracing) [[unlikely]] TracePixel(hdc, x, y, color);
    ContextRecord* context = FindContext(hdc);
    if (context == nullptr || !context->Inside(x, y)) return CLR_INVALID;
    const std::uint32_t pixel = ToSurfacePixel(color);
    context->Put(x, y, pixel);
    // Traced calls must all come this way.
    if (hot.tracing) {
        CountDraws(*context, 1);
    } else {
        ArmPixelPath(*context, x, y);
    }
    return pixel;
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
    if (brush != COLOR_WINDOW + 1 && brush != COLOR_WINDOWTEXT + 1) return false;
    *color = GetSysColor(static_cast<int>(brush - 1));
    return true;
}

}  // namespace ws::core

namespace ws {

using core::ContextRecord;

COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT:
        default:
            return RGB(0, 0, 0);
    }
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    ContextRecord* context = core::FindContext(hdc);
    COLORREF color = 0;
    if (context == nullptr || rect == nullptr || !core::BrushColor(brush, &color)) return 0;
    const std::uint32_t pixel = core::ToSurfacePixel(color);
    // Pixels stored after the fill must not pass for the fill's colour.
    if (core::pixelPath.hdc == hdc) core::DisarmPixelPath();
    unsigned draws = 0;
    for (const RECT& clip : context->clip) {
        const RECT part = core::Intersection(*rect, clip);
        if (core::IsEmpty(part)) continue;
        core::FillSurface(context->surface, part, pixel);
        context->MarkChanged(part);
        // What waits to be shown may now be this one colour.
        context->dirtyIsFill = context->dirtyLeft == part.left && context->dirtyTop == part.top &&
                               context->dirtyRight == part.right - 1 && context->dirtyBottom == part.bottom - 1;
        context->fillPixel = pixel;
        draws += static_cast<unsigned>((part.right - part.left) * (part.bottom - part.top));
    }
    core::CountDraws(*context, draws);
    return 1;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length) {
    if (length < 0 || (text == nullptr && length > 0)) return FALSE;
    if (core::hot.tracing) core::TraceText(hdc, x, y, text, length);
    ContextRecord* context = core::FindContext(hdc);
    if (context == nullptr) return FALSE;

    const std::string_view line(text == nullptr ? "" : text, static_cast<std::size_t>(length));
    const text::LineBitmap bitmap = text::RenderLine(line);
    int width = bitmap.width;
    int height = bitmap.height;
    bool blank = false;
    const std::string problem = text::FontProblem();
    if (!problem.empty() || width < 0 || height < 0 ||
        bitmap.coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        core::WarnNoFontOnce(problem);
        width = core::kBlankCharWidth * std::min(length, core::kMaxClientSide);
        height = core::kBlankLineHeight;
        blank = true;
    }

    const std::uint32_t ink = core::ToSurfacePixel(context->textColor);
    const std::uint32_t paper = core::ToSurfacePixel(context->backColor);
    // Only the part of the box over the clip's bounds is visited.
    const RECT& box = context->box;
    const long long firstRow = std::max(0LL, static_cast<long long>(box.top) - y);
    const long long endRow = std::min<long long>(height, static_cast<long long>(box.bottom) - y);
    const long long firstColumn = std::max(0LL, static_cast<long long>(box.left) - x);
    const long long endColumn = std::min<long long>(width, static_cast<long long>(box.right) - x);
    unsigned draws = 0;
    for (long long row = firstRow; row < endRow; ++row) {
        const int py = static_cast<int>(y + row);
        for (long long column = firstColumn; column < endColumn; ++column) {
            const int px = static_cast<int>(x + column);
            if (!context->Inside(px, py)) continue;
            const unsigned coverage =
                blank ? 0u : bitmap.coverage[static_cast<std::size_t>(row * width + column)];
            context->Put(px, py, core::Blend(ink, paper, coverage));
            ++draws;
        }
    }
    core::CountDraws(*context, draws);
    return TRUE;
}

}  // namespace ws
