// The controls of the game's windows as plain data.  The views draw exactly this; handlers and
// tests read and change it.  Positions and sizes are in twips (15 to a pixel).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tilvo {

inline constexpr int kTwipsPerPixel = 15;

// Colours as the game stores them: red + 256 x green + 65536 x blue.
using Colour = std::uint32_t;
constexpr Colour rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r + 256 * g + 65536 * b;
}
inline constexpr Colour kWhite = rgb(255, 255, 255);
inline constexpr Colour kBlack = rgb(0, 0, 0);
inline constexpr Colour kYellow = rgb(255, 255, 0);
inline constexpr Colour kRed = rgb(255, 0, 0);

struct Font {
    std::string family = "MS Sans Serif";
    double points = 8.25;
    bool bold = true;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

enum class ControlKind {
    Button,   // a picture button: the face is a picture, a click runs its handler
    Label,    // text
    Panel,    // text on a coloured panel
    Picture,  // a picture box or image
    Cover,    // a rectangle drawn over a reel cell
    Reel,     // a reel window with its strip picture inside
    Option,   // one choice of a group: a mark and a caption; `value` 1 when chosen
    TextBox,  // a line of text the player types; the text is the caption
    Frame,    // a captioned border around other controls
    Command,  // a plain button with a caption
};

// Everything of a control that its view shows; handlers change it in place.  One comparable
// value, so a view can tell in a few compares whether there is anything to redraw.
struct ControlLook {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool autoSize = false;  // a label that sizes itself to its caption
    bool centred = false;   // a label whose text is centred in its box
    bool border = false;    // a picture drawn inside a thin frame
    bool visible = true;
    bool enabled = true;
    std::string caption;
    std::string tooltip;
    std::string picture;  // an asset id; empty for none
    Colour foreColour = kWhite;
    Colour backColour = kBlack;
    bool transparent = true;  // labels let the background show through
    Font font;
    int value = 0;       // an option: 1 while it is the chosen one of its group
    int pictureTop = 0;  // a reel window: the Top of the strip picture inside it, in twips
    // A picture box whose picture keeps this size (twips) whatever the box's own size: a
    // narrower box shows only the left part of it.  0 scales the picture to the box.
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool operator==(const ControlLook&) const = default;
};

struct Control : ControlLook {
    std::string name;
    ControlKind kind = ControlKind::Label;
    // The control lies inside this one; its Left and Top are relative to it.
    const struct Control* container = nullptr;

    // The click handler.  Pressing by program calls it whatever the state of the control;
    // only the player's clicks need the control visible and enabled.
    std::function<void()> onClick;
    // A text box: a key typed into it; the handler may change or swallow (0) the key.
    std::function<void(int& key)> onKeyPress;

    void press() const {
        if (onClick) onClick();
    }
    // A control inside a hidden or disabled container is out of the player's reach as well,
    // though it keeps its own state: a suit button stays visible and enabled while its gamble
    // panel is closed.
    bool acceptsPlayerClick() const {
        for (const Control* c = this; c != nullptr; c = c->container) {
            if (!c->visible || !c->enabled) return false;
        }
        return true;
    }
};

struct MenuEntry {
    std::string name;
    std::string caption;
    bool enabled = true;
    std::function<void()> onClick;
};

enum class Pointer { Default, Hourglass };

// A top-level window of the game.
struct Window {
    std::string caption;
    // Where the game last put the window, and how many times it has put it anywhere.  The
    // player may move the window since, so each placing counts, even one at the place it had
    // last time; between placings the window stays wherever the player leaves it.
    int left = 0;
    int top = 0;
    int placings = 0;
    int clientWidth = 0;   // twips
    int clientHeight = 0;  // twips
    bool loaded = false;
    bool visible = false;
    bool enabled = true;
    bool keyPreview = false;
    bool closing = false;  // its close request is running
    // The control the game last gave the keyboard focus to, and how many times it has asked
    // for the focus: the player may have moved the focus elsewhere since, so every request
    // counts, even one for the control that had it last time.
    const Control* focus = nullptr;
    int focusRequests = 0;
    const Control* defaultButton = nullptr;  // pressed by Enter
    const Control* cancelButton = nullptr;   // pressed by Esc

    void requestFocus(const Control& control) {
        focus = &control;
        ++focusRequests;
    }
    void place(int newLeft, int newTop) {
        left = newLeft;
        top = newTop;
        ++placings;
    }
};

}  // namespace tilvo
