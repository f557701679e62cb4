// Display modes of an X server through the XRandR library.  Kept apart from the Qt code: the
// X headers define macros (None, Bool, Status ...) that clash with Qt's names.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace tilvo::qt::xrandr {

// What one output showed, and the size of the screen around it: enough to put it back.
struct Mode {
    unsigned long crtc = 0;
    unsigned long mode = 0;
    int x = 0;
    int y = 0;
    int rotation = 1;
    std::vector<unsigned long> outputs;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenWidthMm = 0;
    int screenHeightMm = 0;
};

// The mode of the output named `output` (else the primary output, else the first lit one):
// nothing when the server has no XRandR 1.2 or no lit output.
std::optional<Mode> current(_XDisplay* display, const std::string& output);

// Switches that output to a mode of widthPx x heightPx, the screen taking the size of the
// outputs' new extent.  False, with nothing changed, when the output has no such mode or the
// server refuses it.
bool change(_XDisplay* display, const Mode& from, int widthPx, int heightPx);

// Puts back a mode that current() read: the output's mode, place and rotation and the screen's
// size in pixels and millimetres.  False when the server refused it.
bool restore(_XDisplay* display, const Mode& mode);

// The size in pixels of a mode of the server; 0 x 0 when it has none of that id.
struct Size {
    int width = 0;
    int height = 0;
};
Size modeSize(_XDisplay* display, unsigned long mode);

}  // namespace tilvo::qt::xrandr
