/*
 * Builds the three side windows (options, about and paytable) as plain Control data and lists each
 * window's controls for drawing. make fills in one control from its name, kind, container, box,
 * caption, colour and font. Each create function sets the window's caption and client size, then
 * assigns its controls, adjusting a few of them afterwards. Each drawOrder returns pointers into
 * the window's own members. Because the container and key-button pointers point at members of the
 * same window object, they hold only while that object stays where it was built.
 */
#include "machine/sidewindows.h"

#include <string>

namespace tilvo {

// Declared ahead because createAboutWindow calls it before its definition below.
void setAboutKeys(AboutWindow& w);

namespace {

constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kDarkBlue = rgb(0, 0, 128);
const Font kFrameFont{"Times New Roman", 8.25, true, false};
const Font kFigureFont{"Comic Sans MS", 8.25, false, false};
const Font kBigButtonFont{"Comic Sans MS", 14.25, true, false};

// A null container places the control relative to the window itself. Unlike ControlLook's white
// default, the fore colour defaults to black here. The font defaults to Font{}, which is bold
// 8.25-point MS Sans Serif.
Control make(std::string name, ControlKind kind, const Control* in, int left, int top, int width,
             int height, std::string caption = {}, Colour colour = kBlack, Font font = {}) {
    Control c;
    c.name = std::move(name);
    c.kind = kind;
    c.container = in;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = std::move(caption);
    c.foreColour = colour;
    c.font = std::move(font);
    return c;
}

// indexed("machine", 3) gives "machine(3)", the name form used for members of a control array.
std::string indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

}  // namespace

void createOptionsWindow(OptionsWindow& w) {
    w.window.caption = "Tilvo Options";
    w.window.clientWidth = 8580;
    w.window.clientHeight = 4890;
    w.Framemain = make("Framemain", ControlKind::Frame, nullptr, 0, 120, 8595, 4815,
                       "Tilvo Options", kBlue, kFrameFont);
    // Every control of the options window except Frame1 and the controls inside it is positioned
    // relative to Framemain.
    const Control* main = &w.Framemain;
    w.lblplayername = make("lblplayername", ControlKind::Label, main, 240, 360, 4200, 255,
                           "Input Player Name                                  Then Enter");
    w.player1 = make("player1", ControlKind::TextBox, main, 1750, 240, 1455, 375);
    w.lblcurrentplayer = make("lblcurrentplayer", ControlKind::Label, main, 100, 720, 3375, 300);
    // Only slots 1 to 6 are filled. The rows are 360 twips apart from a top of 1200, so machine(6)
    // sits at 1200 + 5 × 360 = 3000.
    for (int n = 1; n <= 6; ++n) {
        w.machine[static_cast<std::size_t>(n)] =
            make(indexed("machine", n), ControlKind::Option, main, 100, 1200 + 360 * (n - 1),
                 1500, 300, " ", rgb(255, 0, 0), kFrameFont);
    }
    int row = 0;
    // kNames is indexed by row in the same order as the list. Figure row k lines up with option
    // machine(k + 1) at top 1200 + 360k. Only the first label is 2505 wide; the others are 2500.
    for (Control* figure : {&w.lblgames, &w.lblwager, &w.lbltotalwon, &w.lblwinlose,
                            &w.lblreturned, &w.lblinvested}) {
        static const char* const kNames[] = {"lblgames", "lblwager", "lbltotalwon", "lblwinlose",
                                             "lblreturned", "lblinvested"};
        *figure = make(kNames[row], ControlKind::Label, main, 2000, 1200 + 360 * row,
                       row == 0 ? 2505 : 2500, 300, {}, kBlack, kFigureFont);
        ++row;
    }
    // lblfreespins takes the seventh row, 1200 + 6 × 360 = 3360, but sits 10 twips further right
    // than the six labels above it.
    w.lblfreespins = make("lblfreespins", ControlKind::Label, main, 2010, 3360, 2500, 300, {},
                          kBlack, kFigureFont);
    // Each of the seven figure labels is drawn as an opaque white box with a border, not on the
    // frame's background.
    for (Control* figure : {&w.lblgames, &w.lblwager, &w.lbltotalwon, &w.lblwinlose,
                            &w.lblreturned, &w.lblinvested, &w.lblfreespins}) {
        figure->border = true;
        figure->transparent = false;
        figure->backColour = kWhite;
    }
    w.Btndeletedetails = make("Btndeletedetails", ControlKind::Command, main, 195, 3750, 4335,
                              430, "Delete Current Player", rgb(255, 0, 0), kBigButtonFont);
    w.btnokplayer = make("btnokplayer", ControlKind::Command, main, 180, 4280, 4335, 430,
                         "O.K. Close and save changes", kBlue, kBigButtonFont);

    w.Framecounter = make("Framecounter", ControlKind::Frame, main, 4710, 330, 1600, 930,
                          "Win Counter", kBlue, kFrameFont);
    // The win-counter options have empty captions and use only indices 1 and 2.
    w.wincounter[1] = make("wincounter(1)", ControlKind::Option, &w.Framecounter, 105, 285, 1200,
                           250, "", kBlue, kFrameFont);
    w.wincounter[2] = make("wincounter(2)", ControlKind::Option, &w.Framecounter, 105, 600, 1200,
                           250, "", kBlue, kFrameFont);
    w.soundonof = make("soundonof", ControlKind::Frame, main, 4710, 1380, 1600, 1020,
                       "toggle sound", kBlue, kFrameFont);
    w.sounds[1] = make("sounds(1)", ControlKind::Option, &w.soundonof, 105, 375, 1200, 300,
                       " ON", kBlue, kFrameFont);
    w.sounds[2] = make("sounds(2)", ControlKind::Option, &w.soundonof, 120, 630, 1300, 300,
                       " OFF", kBlue, kFrameFont);
    w.Framespeed = make("Framespeed", ControlKind::Frame, main, 4710, 2350, 3690, 1335,
                        "Reel Speed", kBlue, kFrameFont);
    // The speed options are indexed 0 to 4 and captioned "1" to "5". They sit 600 twips apart, so
    // setspeed(4) is at left 120 + 2400 = 2520.
    for (int i = 0; i <= 4; ++i) {
        w.setspeed[static_cast<std::size_t>(i)] =
            make(indexed("setspeed", i), ControlKind::Option, &w.Framespeed, 120 + 600 * i, 360,
                 375, 300, std::to_string(i + 1), kBlue, kFrameFont);
    }
    w.fastslow = make("fastslow", ControlKind::Label, &w.Framespeed, 120, 720, 2895, 255,
                      "<<<Faster                       Slower>>>");
    w.speedlab = make("speedlab", ControlKind::Label, &w.Framespeed, 135, 960, 2535, 270);
    // The name is "payout(1)", while the member that holds it is payout1.
    w.payout1 = make("payout(1)", ControlKind::Frame, main, 4740, 3700, 3660, 735, "Payout %",
                     kBlue, kFrameFont);
    // These three tables are indexed by the option number. For example, Amtpayout(2) gets left
    // 1920, width 1635 and the caption "Dream Machine !!".
    static constexpr int kPayLeft[] = {120, 1200, 1920};
    static constexpr int kPayWidth[] = {1000, 735, 1635};
    static const char* const kPayCaption[] = {"Realistic", "Loose", "Dream Machine !!"};
    for (int i = 0; i <= 2; ++i) {
        w.Amtpayout[static_cast<std::size_t>(i)] =
            make(indexed("Amtpayout", i), ControlKind::Option, &w.payout1, kPayLeft[i], 360,
                 kPayWidth[i], 300, kPayCaption[i], kDarkBlue, kFrameFont);
    }
    // Frame1 has no container, so its Left and Top are measured from the window rather than from
    // Framemain.
    w.Frame1 = make("Frame1", ControlKind::Frame, nullptr, 6400, 455, 1980, 2070, "Screen Size",
                    kBlue, kFrameFont);
    w.cmdorigonal = make("cmdorigonal", ControlKind::Command, &w.Frame1, 50, 300, 1900, 300,
                         "Origonal Screen Size");
    w.cmdlargescreen = make("cmdlargescreen", ControlKind::Command, &w.Frame1, 50, 800, 1900, 300,
                            "Large Size 800X600");
    w.Text1 = make("Text1", ControlKind::Label, &w.Frame1, 100, 1200, 1750, 705,
                   "Note :- Some machines \nmay not support this \noption.\n", rgb(255, 0, 0));
    // Replaces make's default font, which is bold, with a plain one.
    w.Text1.font = Font{"MS Sans Serif", 8.25, false, false};
    w.Text1.transparent = false;
    w.Text1.backColour = kYellow;
}

std::vector<Control*> OptionsWindow::drawOrder() {
    // Each frame is listed before the controls inside it: Framemain first, and Framecounter,
    // soundonof, Framespeed, payout1 and Frame1 each ahead of their own options or commands.
    std::vector<Control*> order{&Framemain, &lblplayername, &player1, &lblcurrentplayer};
    for (int n = 1; n <= 6; ++n) order.push_back(&machine[static_cast<std::size_t>(n)]);
    for (Control* c : {&lblgames, &lblwager, &lbltotalwon, &lblwinlose, &lblreturned,
                       &lblinvested, &lblfreespins, &Btndeletedetails, &btnokplayer,
                       &Framecounter, &wincounter[1], &wincounter[2], &soundonof, &sounds[1],
                       &sounds[2], &Framespeed})
        order.push_back(c);
    for (int i = 0; i <= 4; ++i) order.push_back(&setspeed[static_cast<std::size_t>(i)]);
    for (Control* c : {&fastslow, &speedlab, &payout1, &Amtpayout[0], &Amtpayout[1],
                       &Amtpayout[2], &Frame1, &cmdorigonal, &cmdlargescreen, &Text1})
        order.push_back(c);
    return order;
}

void createAboutWindow(AboutWindow& w) {
    w.window.caption = "Slots_Tilvo";
    w.window.clientWidth = 5910;
    w.window.clientHeight = 1815;
    w.picIcon = make("picIcon", ControlKind::Picture, nullptr, 240, 240, 480, 480);
    w.picIcon.picture = "icon";
    w.lblTitle = make("lblTitle", ControlKind::Label, nullptr, 840, 120, 3135, 825,
                      "Slots Tilvo\nA nautical slot machine, 3 to 243 ways");
    w.lblTitle.font = Font{"MS Sans Serif", 9.75, true, false};
    // cmdOK becomes both the default and the cancel button through setAboutKeys below, so Enter
    // and Esc both press it.
    w.cmdOK = make("cmdOK", ControlKind::Command, nullptr, 4200, 240, 1260, 345, "OK");
    w.Label2 = make("Label2", ControlKind::Label, nullptr, 60, 960, 2175, 375,
                    "See More Slots At :-", rgb(0, 0, 255));
    w.cmdkavonislots = make("cmdkavonislots", ControlKind::Command, nullptr, 2280, 960, 3375, 315,
                            "Kavoni_Slots", rgb(255, 0, 0), Font{"Times New Roman", 14.25, true, false});
    setAboutKeys(w);
}

void setAboutKeys(AboutWindow& w) {
    // Both pointers point at a member of w itself.
    w.window.defaultButton = &w.cmdOK;
    w.window.cancelButton = &w.cmdOK;
}

std::vector<Control*> AboutWindow::drawOrder() {
    return {&picIcon, &lblTitle, &cmdOK, &Label2, &cmdkavonislots};
}

void createPaysWindow(PaysWindow& w) {
    w.window.caption = "PAYTABLE";
    w.window.clientWidth = 7485;
    w.window.clientHeight = 5640;
    // The picture fills the window from its corner at 7500 × 5670 twips, slightly more than the
    // 7485 × 5640 client area.
    w.picture = make("paytable", ControlKind::Picture, nullptr, 0, 0, 7500, 5670);
    w.picture.picture = "paytable";
    w.Command1 = make("Command1", ControlKind::Command, nullptr, 6315, 60, 1095, 495,
                      "close  paytable");
}

// The picture comes first, then the close command that lies over its top-right corner.
std::vector<Control*> PaysWindow::drawOrder() { return {&picture, &Command1}; }

}  // namespace tilvo
