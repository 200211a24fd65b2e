// Placeholder until the FreeType renderer lands: renders nothing.
#include "text.h"

namespace ws::text {

LineBitmap RenderLine(std::string_view) { return {}; }

std::string FontProblem() { return "no font renderer yet"; }

}  // namespace ws::text
