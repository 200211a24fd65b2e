// The system's font: found with fontconfig, opened once with FreeType, and
// used to render one line of text into an anti-aliased coverage bitmap.
#include "text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace ws::text {
namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kPackage = "fonts-dejavu-core";

// Help lines stand 20 pixels apart, so a line must fit in that; 16 pixels is
// the largest size that reads well and still leaves room.
constexpr int kMaxLineHeight = 20;
constexpr int kPreferredPixelSize = 16;
constexpr int kSmallestPixelSize = 8;

std::string FreeTypeError(const char* what, FT_Error error) {
    return std::string("FreeType could not ") + what + " (error " + std::to_string(error) + ")";
}

struct FoundFont {
    std::string file;
    int index = 0;
    std::string family;
    std::string problem;
};

// Asks fontconfig for the regular upright face of the family, accepting its
// nearest scalable substitute when that family is not installed.
FoundFont FindFont() {
    FoundFont found;
    const auto no_font = [&found] {
        found.problem = std::string("no font found by fontconfig for \"") + kFamily + "\" (install " +
                        kPackage + ")";
        return found;
    };
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                 &FcConfigDestroy);
    if (!config) {
        found.problem = "fontconfig could not load its configuration";
        return found;
    }
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    if (!pattern) return no_font();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
    if (!match) return no_font();
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return no_font();
    }
    found.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
        found.family = reinterpret_cast<const char*>(family);
    }
    return found;
}

// Whether the glyph that a letter maps to is named as that letter, as in
// every Latin font; a symbol font maps letters to glyphs such as "Alpha".
bool NamedAsLetter(const char* name, char letter) {
    char unicodeName[8];
    std::snprintf(unicodeName, sizeof unicodeName, "uni%04X", static_cast<unsigned>(letter));
    return (name[0] == letter && (name[1] == '\0' || name[1] == '.')) || std::strcmp(name, unicodeName) == 0;
}

// A glyph for every printable ASCII character, and, where the font names its
// glyphs, the letters' glyphs named as letters.
bool DrawsPrintableAscii(FT_Face face) {
    for (FT_ULong c = 0x20; c <= 0x7E; ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        if (glyph == 0) return false;
        if (!FT_HAS_GLYPH_NAMES(face) || !std::isalpha(static_cast<int>(c))) continue;
        char name[64] = "";
        if (FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0 && !NamedAsLetter(name, static_cast<char>(c))) {
            return false;
        }
    }
    return true;
}

// Rounds a 26.6 fixed-point length up to whole pixels.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

class Font {
public:
    Font() {
        FoundFont found = FindFont();
        if (!found.problem.empty()) {
            problem_ = std::move(found.problem);
            return;
        }
        if (FT_Error error = FT_Init_FreeType(&library_)) {
            library_ = nullptr;
            problem_ = FreeTypeError("start", error);
            return;
        }
        if (FT_Error error = FT_New_Face(library_, found.file.c_str(), found.index, &face_)) {
            face_ = nullptr;
            problem_ = FreeTypeError(("open the font file " + found.file).c_str(), error);
            return;
        }
        if (!FT_IS_SCALABLE(face_)) {
            problem_ = "the font file " + found.file + " has no outlines to scale";
            return;
        }
        // A Unicode map, in which Latin-1 bytes are their own code points,
        // with a glyph for every printable ASCII character: a symbol font
        // that fontconfig offers when nothing better is installed has
        // neither, and would draw the text as symbols.
        if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0 || !DrawsPrintableAscii(face_)) {
            problem_ = "the font " + (found.family.empty() ? found.file : found.family + " (" + found.file + ")") +
                       ", fontconfig's best match for \"" + kFamily + "\", has no letters for the text (install " +
                       kPackage + ")";
            return;
        }
        for (int size = kPreferredPixelSize; size >= kSmallestPixelSize; --size) {
            if (FT_Error error = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size))) {
                problem_ = FreeTypeError(("size the font " + found.file).c_str(), error);
                return;
            }
            // Scaled metrics are already whole pixels, ascender up, descender down.
            ascent_ = CeilPixels(face_->size->metrics.ascender);
            const int descent = CeilPixels(-face_->size->metrics.descender);
            line_height_ = ascent_ + descent;
            if (line_height_ <= kMaxLineHeight) {
                description_ = (found.family.empty() ? found.file : found.family) + ", " +
                               std::to_string(size) + " px, line " + std::to_string(line_height_) +
                               " px, " + found.file;
                return;
            }
        }
        problem_ = "the font " + found.file + " has no size whose lines fit in " +
                   std::to_string(kMaxLineHeight) + " pixels";
    }

    ~Font() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Problem() const { return problem_; }
    const std::string& Description() const { return description_; }

    LineBitmap Render(std::string_view text) {
        LineBitmap line;
        if (!problem_.empty()) return line;
        line.height = line_height_;
        if (text.empty()) return line;

        // First pass: pen positions in 26.6, kerning applied between pairs.
        std::vector<FT_UInt> glyphs;
        std::vector<FT_Pos> pens;
        glyphs.reserve(text.size());
        pens.reserve(text.size());
        const bool kerning = FT_HAS_KERNING(face_);
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        for (char c : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face_, static_cast<unsigned char>(c));
            if (kerning && previous != 0 && glyph != 0) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face_, previous, glyph, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
            }
            glyphs.push_back(glyph);
            pens.push_back(pen);
            // A glyph that cannot be loaded takes no room rather than failing the line.
            if (FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT) == 0) pen += face_->glyph->advance.x;
            previous = glyph;
        }
        line.width = std::max(0, CeilPixels(pen));
        line.coverage.assign(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height), 0);

        // Second pass: each glyph rendered into the face's own slot, which the
        // next load reuses, so nothing is left to free per glyph.
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            if (FT_Load_Glyph(face_, glyphs[i], FT_LOAD_DEFAULT) != 0) continue;
            if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) continue;
            const int left = static_cast<int>((pens[i] + 32) >> 6) + slot->bitmap_left;
            const int top = ascent_ - slot->bitmap_top;
            Blend(line, bitmap, left, top);
        }
        return line;
    }

private:
    // Adds a glyph's coverage into the box, clipped to it; overlapping glyphs
    // keep the stronger ink.
    static void Blend(LineBitmap& line, const FT_Bitmap& bitmap, int left, int top) {
        const int rows = static_cast<int>(bitmap.rows);
        const int columns = static_cast<int>(bitmap.width);
        const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
        for (int row = 0; row < rows; ++row) {
            const int y = top + row;
            if (y < 0 || y >= line.height) continue;
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (int column = 0; column < columns; ++column) {
                const int x = left + column;
                if (x < 0 || x >= line.width) continue;
                const int ink = source[column] * 255 / levels;
                std::uint8_t& target = line.coverage[static_cast<std::size_t>(y) * line.width + x];
                target = static_cast<std::uint8_t>(std::max<int>(target, ink));
            }
        }
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::string problem_;
    std::string description_;
    int ascent_ = 0;
    int line_height_ = 0;
};

// Opened on first use and kept for the life of the program.
Font& SystemFont() {
    static Font font;
    return font;
}

}  // namespace

LineBitmap RenderLine(std::string_view text) { return SystemFont().Render(text); }

std::string FontProblem() { return SystemFont().Problem(); }

std::string FontDescription() { return SystemFont().Description(); }

}  // namespace ws::text
