/*
 * Reads and changes one display's video mode through the X RandR extension at the CRTC level.
 * current() picks a lit output and records its CRTC, mode, position, rotation and the screen's
 * size in pixels and millimetres as a Mode; change() and restore() later take that record and pass
 * a new or saved mode to apply(). apply() checks the size limits, then groups its requests inside
 * a Checked scope that grabs the server and counts X errors, so a rejected change is seen and the
 * screen size undone. Each call fetches fresh screen resources rather than keeping any between
 * calls.
 */
#include "platform/qt/xrandrmode.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tilvo::qt::xrandr {

namespace {

// The deleters hand each RandR reply back to its own free function; unique_ptr skips the deleter
// for a null reply.
struct ResourcesDeleter {
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputDeleter {
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcDeleter {
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesDeleter>;
using OutputInfo = std::unique_ptr<XRROutputInfo, OutputDeleter>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, CrtcDeleter>;

bool hasCrtcs(Display* display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &event, &error) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 && (major > 1 || minor >= 2);
}

// Asks for the current configuration, without having the server probe the outputs again.
Resources resources(Display* display) {
    return Resources(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
}

// A linear search of the screen's mode list; null when the id is not in it.
const XRRModeInfo* findMode(const XRRScreenResources& res, RRMode id) {
    for (int i = 0; i < res.nmode; ++i) {
        if (res.modes[i].id == id) return &res.modes[i];
    }
    return nullptr;
}

bool sideways(int rotation) { return (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0; }

// The rectangle a CRTC covers on the screen with a mode of that size.
struct Extent {
    int width = 0;
    int height = 0;
};

// A quarter turn swaps the sides: a 1920x1080 mode rotated 90 degrees covers 1080x1920.
Extent covered(int rotation, unsigned width, unsigned height) {
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    return sideways(rotation) ? Extent{h, w} : Extent{w, h};
}

// The root window's size now.  Xlib's own copy goes stale once the size changes, because Qt
// reads the server's events, not Xlib.
Extent screenSize(Display* display) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                 &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

// The requests of one change are checked together: their errors are collected here instead of
// going to the toolkit's handler, which ignores them.
int xErrors = 0;
int countError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

class Checked {
public:
    // Syncing before zeroing the count keeps errors of earlier requests out of it; the grab keeps
    // other clients from changing the screen between the requests of one change.
    explicit Checked(Display* display) : display_(display) {
        XSync(display_, False);
        xErrors = 0;
        previous_ = XSetErrorHandler(countError);
        XGrabServer(display_);
    }
    ~Checked() {
        // The sync after the ungrab lets the last errors reach countError before the previous
        // handler is back.
        XUngrabServer(display_);
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    Checked(const Checked&) = delete;
    Checked& operator=(const Checked&) = delete;

    // Errors arrive only once the server has answered, so the sync comes before the count is read.
    bool failed() {
        XSync(display_, False);
        return xErrors != 0;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// For example 2560 pixels on a screen that had 1920 pixels over 508 mm gives 2560*508/1920 = 677
// mm; without a known size, 1920 pixels give 1920*25.4/96 = 508 mm.
int millimetres(int pixels, int pixelsBefore, int mmBefore) {
    // Keeps the screen's dots per inch as they were; 96 where the server knows no size.
    if (pixelsBefore > 0 && mmBefore > 0)
        return static_cast<int>(std::lround(double(pixels) * mmBefore / pixelsBefore));
    return static_cast<int>(std::lround(pixels * 25.4 / 96.0));
}

void setScreenSize(Display* display, Extent size, int widthMm, int heightMm) {
    XRRSetScreenSize(display, DefaultRootWindow(display), size.width, size.height, widthMm,
                     heightMm);
}

// Sets one CRTC and gives the screen the size of all lit CRTCs together, growing it first
// when the new mode needs more room.
bool apply(Display* display, XRRScreenResources& res, const Mode& target, RRMode mode,
           Extent targetExtent, int widthMm, int heightMm, Extent screenAfter) {
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    // Both the final screen and the target CRTC's rectangle must fit the server's maximum; a
    // screen smaller than the minimum is raised to it.
    if (XRRGetScreenSizeRange(display, DefaultRootWindow(display), &minWidth, &minHeight,
                              &maxWidth, &maxHeight) == 0)
        return false;
    if (screenAfter.width > maxWidth || screenAfter.height > maxHeight) return false;
    if (target.x + targetExtent.width > maxWidth || target.y + targetExtent.height > maxHeight)
        return false;
    screenAfter.width = std::max(screenAfter.width, minWidth);
    screenAfter.height = std::max(screenAfter.height, minHeight);

    Checked checked(display);
    const Extent before = screenSize(display);
    // The screen grows first so that the CRTC's new rectangle lies inside it when the CRTC is set.
    const Extent room{std::max(before.width, target.x + targetExtent.width),
                      std::max(before.height, target.y + targetExtent.height)};
    const bool grow = room.width != before.width || room.height != before.height;
    if (grow) setScreenSize(display, room, widthMm, heightMm);
    std::vector<RROutput> outputs(target.outputs.begin(), target.outputs.end());
    const Status status = XRRSetCrtcConfig(
        display, &res, target.crtc, CurrentTime, target.x, target.y, mode,
        static_cast<Rotation>(target.rotation), outputs.data(), static_cast<int>(outputs.size()));
    // On failure the screen goes back to its size before, with the millimetres Xlib holds.
    if (status != RRSetConfigSuccess || checked.failed()) {
        if (grow) setScreenSize(display, before, DisplayWidthMM(display, DefaultScreen(display)),
                                DisplayHeightMM(display, DefaultScreen(display)));
        return false;
    }
    // Only a size that differs from the one the screen has now is set, which may shrink it once
    // the CRTC has changed.
    const Extent now = grow ? room : before;
    if (screenAfter.width != now.width || screenAfter.height != now.height)
        setScreenSize(display, screenAfter, widthMm, heightMm);
    return !checked.failed();
}

// The extent of every lit CRTC but `except`, with `except` at its place in a mode of `size`.
Extent screenWith(Display* display, XRRScreenResources& res, RRCrtc except, int x, int y,
                  Extent size) {
    // Starts from the changed CRTC's far corner and widens to the far corner of every other CRTC
    // with a mode: the changed one at 0,0 in 1280x720 beside one at 1920,0 in 1920x1080 gives
    // 3840x1080.
    Extent all{x + size.width, y + size.height};
    for (int i = 0; i < res.ncrtc; ++i) {
        if (res.crtcs[i] == except) continue;
        const CrtcInfo crtc(XRRGetCrtcInfo(display, &res, res.crtcs[i]));
        if (!crtc || crtc->mode == 0) continue;
        all.width = std::max(all.width, crtc->x + static_cast<int>(crtc->width));
        all.height = std::max(all.height, crtc->y + static_cast<int>(crtc->height));
    }
    return all;
}

}  // namespace

std::optional<Mode> current(Display* display, const std::string& output) {
    if (display == nullptr || !hasCrtcs(display)) return std::nullopt;
    const Resources res = resources(display);
    if (!res) return std::nullopt;

    RROutput chosen = 0;
    RRCrtc crtc = 0;
    const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
    RROutput firstLit = 0;
    RRCrtc firstLitCrtc = 0;
    RRCrtc primaryCrtc = 0;
    // Only outputs with a CRTC count; the named one wins at once, else the primary, else the first
    // lit one in the list.
    for (int i = 0; i < res->noutput; ++i) {
        const OutputInfo info(XRRGetOutputInfo(display, res.get(), res->outputs[i]));
        if (!info || info->crtc == 0) continue;
        if (output == std::string(info->name, static_cast<std::size_t>(info->nameLen))) {
            chosen = res->outputs[i];
            crtc = info->crtc;
            break;
        }
        if (res->outputs[i] == primary) primaryCrtc = info->crtc;
        if (firstLit == 0) {
            firstLit = res->outputs[i];
            firstLitCrtc = info->crtc;
        }
    }
    if (chosen == 0 && primaryCrtc != 0) {
        chosen = primary;
        crtc = primaryCrtc;
    }
    if (chosen == 0) {
        chosen = firstLit;
        crtc = firstLitCrtc;
    }
    if (chosen == 0) return std::nullopt;

    // A CRTC without a mode is off, so there is nothing to record.
    const CrtcInfo info(XRRGetCrtcInfo(display, res.get(), crtc));
    if (!info || info->mode == 0) return std::nullopt;
    Mode mode;
    mode.crtc = crtc;
    mode.mode = info->mode;
    mode.x = info->x;
    mode.y = info->y;
    mode.rotation = info->rotation;
    mode.outputs.assign(info->outputs, info->outputs + info->noutput);
    // The pixel size comes from the root window; Xlib's possibly older pixel and millimetre
    // figures serve only as the ratio that keeps the dots per inch.
    const Extent screen = screenSize(display);
    mode.screenWidth = screen.width;
    mode.screenHeight = screen.height;
    const int number = DefaultScreen(display);
    mode.screenWidthMm = millimetres(screen.width, DisplayWidth(display, number),
                                     DisplayWidthMM(display, number));
    mode.screenHeightMm = millimetres(screen.height, DisplayHeight(display, number),
                                      DisplayHeightMM(display, number));
    return mode;
}

bool change(Display* display, const Mode& from, int widthPx, int heightPx) {
    if (display == nullptr || from.outputs.empty()) return false;
    Resources res = resources(display);
    if (!res) return false;
    // The first mode of the output's own list with that size: the list starts with the
    // output's preferred modes.
    const OutputInfo output(XRRGetOutputInfo(display, res.get(), from.outputs.front()));
    if (!output) return false;
    RRMode wanted = 0;
    for (int i = 0; i < output->nmode && wanted == 0; ++i) {
        const XRRModeInfo* info = findMode(*res, output->modes[i]);
        if (info != nullptr && static_cast<int>(info->width) == widthPx &&
            static_cast<int>(info->height) == heightPx)
            wanted = info->id;
    }
    if (wanted == 0) return false;
    // The mode already in use needs no request and counts as done.
    if (wanted == from.mode) return true;

    const Extent extent = covered(from.rotation, static_cast<unsigned>(widthPx),
                                  static_cast<unsigned>(heightPx));
    // The millimetres scale the saved screen's ratio to the new screen size.
    const Extent screen = screenWith(display, *res, from.crtc, from.x, from.y, extent);
    return apply(display, *res, from, wanted, extent,
                 millimetres(screen.width, from.screenWidth, from.screenWidthMm),
                 millimetres(screen.height, from.screenHeight, from.screenHeightMm), screen);
}

bool restore(Display* display, const Mode& mode) {
    if (display == nullptr) return false;
    Resources res = resources(display);
    if (!res) return false;
    // A mode id that the server no longer lists cannot be restored.
    const XRRModeInfo* info = findMode(*res, mode.mode);
    if (info == nullptr) return false;
    // The saved screen size and millimetres are put back as they were recorded, not recomputed.
    return apply(display, *res, mode, mode.mode, covered(mode.rotation, info->width, info->height),
                 mode.screenWidthMm, mode.screenHeightMm, {mode.screenWidth, mode.screenHeight});
}

// The pixel size of a mode id, or an empty Size when there is no display, no resources or no such
// mode.
Size modeSize(Display* display, unsigned long mode) {
    if (display == nullptr) return {};
    const Resources res = resources(display);
    if (!res) return {};
    const XRRModeInfo* info = findMode(*res, mode);
    if (info == nullptr) return {};
    return {static_cast<int>(info->width), static_cast<int>(info->height)};
}

}  // namespace tilvo::qt::xrandr
