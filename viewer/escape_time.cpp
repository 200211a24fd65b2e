// The seven colour bands of the escape count.
#include "escape_time.h"

// Each band is taken by the first limit that count falls under, so negative counts get dark red
// and counts of 250 or more keep all three channels 0, which is black.
PackedColor BandColor(int count) {
    int r = 0;
    int g = 0;
    int b = 0;
    if (count < 5) {
        r = 128;
    } else if (count < 10) {
        r = 255;
    } else if (count < 25) {
        r = 255;
        g = 255;
    } else if (count < 50) {
        g = 255;
    } else if (count < 100) {
        g = 255;
        b = 255;
    } else if (count < 250) {
        b = 255;
    }
    // Count 30 sets only green: 0 + 256 * 255 + 65536 * 0 = 65280, with green in the second byte.
    return static_cast<PackedColor>(r & 0xFF) + 256u * static_cast<PackedColor>(g & 0xFF) +
           65536u * static_cast<PackedColor>(b & 0xFF);
}
