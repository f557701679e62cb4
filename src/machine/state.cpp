/*
 * Builds the main window's starting layout in twips. The small helpers `placed`, `button`, `label`
 * and `picture` fill in a control's kind, rectangle and look, and `createTilvo` uses them to set
 * up the meters, bet buttons, reels, cell overlays, row covers, gamble panel and race course.
 * `drawOrder` then lists those controls back to front for drawing. Controls inside the gamble
 * panel and the race course hold a container pointer to `t.pandouble` or `t.pictrace`. Those
 * pointers stay valid only while that same TilvoControls object stays where it is. Arrays are used
 * from index 1, and element 0 keeps a default Control.
 */
#include "machine/state.h"

namespace tilvo {

namespace {

// The common base for every control built here: it sets the name, kind and rectangle in twips.
// Every other field keeps Control's default.
Control placed(std::string name, ControlKind kind, int left, int top, int width, int height) {
    Control c;
    c.name = std::move(name);
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// Every button face is a picture; the caption is a blank.
Control button(std::string name, int left, int top, int width, int height, std::string picture,
               std::string tooltip = {}) {
    // The caption is a single blank, and the face comes from the named picture asset. An empty
    // tooltip argument leaves the tooltip empty.
    Control c = placed(std::move(name), ControlKind::Button, left, top, width, height);
    c.caption = " ";
    c.picture = std::move(picture);
    c.tooltip = std::move(tooltip);
    return c;
}

// Sets a foreground colour and font. When no font is given, the label gets a default-constructed
// Font.
Control label(std::string name, int left, int top, int width, int height, Colour colour,
              Font font = {}) {
    Control c = placed(std::move(name), ControlKind::Label, left, top, width, height);
    c.foreColour = colour;
    c.font = std::move(font);
    return c;
}

// The asset name may be empty. That is how the overlays, covers, suit buttons and history places
// are built, with no picture until something sets one.
Control picture(std::string name, int left, int top, int width, int height, std::string asset) {
    Control c = placed(std::move(name), ControlKind::Picture, left, top, width, height);
    c.picture = std::move(asset);
    return c;
}

// The one font shared by the credit, win, last-bet and current-win meters.
const Font kMeterFont{"Arial", 14.25, true, false};

// The reel windows: five columns of three 1875-twip rows.
constexpr std::array<int, kReels + 1> kReelLeft{0, 1000, 3040, 5080, 7130, 9150};
// Row tops stack down from here. Row n starts at 1025 + (n - 1) * 1875, so row 3 starts at 4775
// and a reel ends at 1025 + 3 * 1875 = 6650.
constexpr int kReelTop = 1025;
constexpr int kRow = 1875;

// Lays out the gamble panel's contents and then links each of them to `t.pandouble` as its
// container. Every place falls within the panel's 3840 by 5655 twips: for example, `betblack` ends
// at 2680 + 1020 = 3700 across and the banners end at 5000 + 450 = 5450 down.
void createGamblePanel(TilvoControls& t) {
    t.risklab = label("risklab", 480, 50, 2895, 450, kRed, Font{"MS Sans Serif", 18, true, false});
    t.risklab.centred = true;
    t.lblsuit = label("lblsuit", 240, 500, 3255, 255, rgb(11, 37, 69));
    t.lblsuit.visible = false;
    t.lblblackred = label("lblblackred", 240, 720, 2055, 255, rgb(0, 0, 192));
    // Element 0 is unused, so suit k reads its place at index k. The four 810-twip buttons sit at
    // the corners around the card: columns 240 and 2680, rows 1080 and 2640. The card itself spans
    // 1080 to 2640 across.
    static constexpr std::array<std::array<int, 2>, 5> kSuitPlace{
        {{0, 0}, {240, 1080}, {2680, 1080}, {240, 2640}, {2680, 2640}}};
    for (int k = 1; k <= 4; ++k) {
        const auto u = static_cast<std::size_t>(k);
        t.suitbet[u] = button("suitbet(" + std::to_string(k) + ")", kSuitPlace[u][0],
                              kSuitPlace[u][1], 810, 810, "");
    }
    t.piccardholder = picture("piccardholder", 1080, 1080, 1560, 2355, "imagelistcards/5");
    t.piccardholder.border = true;
    // The card image is drawn at 100 by 153 pixels, converted to twips.
    t.piccardholder.pictureWidth = 100 * kTwipsPerPixel;
    t.piccardholder.pictureHeight = 153 * kTwipsPerPixel;
    t.betred = button("betred", 60, 3480, 1020, 450, "gamble/red");
    t.cancelbet = button("cancelbet", 1100, 3480, 1560, 450, "gamble/collect");
    t.betblack = button("betblack", 2680, 3480, 1020, 450, "gamble/black");
    for (int k = 1; k <= 5; ++k) {
        // The strip only shows the last cards; its places do not take clicks.
        auto& h = t.historypic[static_cast<std::size_t>(k)];
        // Five 495-twip squares set 600 twips apart. Place k starts at 360 + 600 * (k - 1), so the
        // fifth starts at 2760 and ends at 3255.
        h = picture("historypic(" + std::to_string(k) + ")", 360 + 600 * (k - 1), 3960, 495, 495, "");
        h.visible = false;
        h.enabled = false;
    }
    t.Label1 = label("Label1", 600, 4440, 2535, 300, kWhite);
    t.Label1.caption = "past history";
    t.Label1.centred = true;
    t.gamblewin = picture("gamblewin", 700, 5000, 2250, 450, "gamble/win");
    t.gamblelose = picture("gamblelose", 700, 5000, 2250, 450, "gamble/lose");

    // Lists every control of the panel, including the loops' suit buttons and history places
    // below, so that all of them get the same container.
    std::vector<Control*> inside{&t.risklab, &t.lblsuit, &t.lblblackred, &t.piccardholder,
                                 &t.betred, &t.cancelbet, &t.betblack, &t.Label1,
                                 &t.gamblewin, &t.gamblelose};
    for (int k = 1; k <= 4; ++k) inside.push_back(&t.suitbet[static_cast<std::size_t>(k)]);
    for (int k = 1; k <= 5; ++k) inside.push_back(&t.historypic[static_cast<std::size_t>(k)]);
    for (Control* c : inside) c->container = &t.pandouble;
}

}  // namespace

// Sets the window's caption and its 12210 by 9030 twip client area, then builds each control in
// place. Visibility and enabled flags here are the state before any play: the take-win,
// autoplay-off, gamble, race, overlays and covers all start hidden, and double starts disabled.
void createTilvo(TilvoControls& t) {
    t.window.caption = "Slots Tilvo";
    t.window.clientWidth = 12210;
    t.window.clientHeight = 9030;
    t.window.keyPreview = true;
    t.window.enabled = true;

    // Left edges of the five payline and play columns, 1530 twips apart starting at 630. Element 0
    // is unused so that button i reads index i, and the two tip arrays below follow the same
    // indexing.
    static constexpr std::array<int, 6> kColumn{0, 630, 2160, 3690, 5220, 6750};
    static const std::array<std::string, 6> kWaysTips{
        "", " Play 3 Lines", "Play 9 Lines", "Play 27 Lines", "Play 81 Lines", "Play 243 Lines"};
    static const std::array<std::string, 6> kBetTips{
        "", "Bet 1 Coin", "Bet 2 Coins", "Bet 5 Coins", "Bet 10 Coins", "Bet 20 Coins"};
    for (int i = 1; i <= 5; ++i) {
        const auto n = std::to_string(i);
        const auto u = static_cast<std::size_t>(i);
        t.payline[u] = button("payline(" + n + ")", kColumn[u], 7050, 1530, 630, "payline" + n,
                              kWaysTips[u]);
        // Play buttons sit in the row under the payline buttons (7665 against 7050). The fourth is
        // 1575 twips wide, where the others are 1530.
        t.play[u] = button("play(" + n + ")", kColumn[u], 7665, i == 4 ? 1575 : 1530, 630,
                           "play" + n, kBetTips[u]);
    }
    t.COINSIN = button("COINSIN", 9810, 7665, 1530, 630, "coinsin", "Click For Credit");
    t.cmdfastmoney = button("cmdfastmoney", 8280, 7665, 1530, 630, "fastmoney");
    t.autoplayon = button("autoplayon", 8280, 7050, 1530, 630, "autoplayon");
    // It takes the same rectangle as `autoplayon` and starts hidden, so at first only `autoplayon`
    // shows in that spot.
    t.autoplayoff = button("autoplayoff", 8280, 7050, 1530, 630, "autoplayoff");
    t.autoplayoff.visible = false;
    t.doublebutton =
        button("doublebutton", 9810, 7050, 1530, 630, "double", "Click to double or lose win");
    t.doublebutton.enabled = false;
    t.takewin = button("takewin", 4530, 6780, 3030, 630, "takewin");
    t.takewin.visible = false;
    t.takewin.enabled = false;

    // Built through `label` for its colour and font, then turned into a panel. It gets an opaque
    // red back so the warning covers what lies under it.
    t.pannomoney = label("pannomoney", 2500, 3000, 7005, 495, kWhite,
                         Font{"Comic Sans MS", 14.25, true, false});
    t.pannomoney.kind = ControlKind::Panel;
    t.pannomoney.caption = "Not Enough Credit For This Bet !!";
    t.pannomoney.backColour = kRed;
    t.pannomoney.transparent = false;
    t.pannomoney.visible = false;

    // A width and height of 0 together with autoSize let the caption set the meter's size. The
    // blank caption keeps it empty until credit is shown.
    t.PANELBANK = label("PANELBANK", 1200, 440, 0, 0, kYellow, kMeterFont);
    t.PANELBANK.autoSize = true;
    t.PANELBANK.caption = " ";
    t.LABWIN = label("LABWIN", 4575, 440, 0, 0, kYellow, kMeterFont);
    t.LABWIN.autoSize = true;
    t.LABWIN.caption = " ";
    t.LABLAST = label("LABLAST", 6930, 440, 1080, 300, kYellow, kMeterFont);
    t.Lblcredit = label("Lblcredit", 2805, 240, 1095, 300, kWhite);
    t.lblwin = label("lblwin", 5430, 240, 855, 300, kWhite);
    t.lbllast = label("lbllast", 8600, 240, 735, 255, kWhite);
    t.lblcurrentwin = label("lblcurrentwin", 6870, 440, 0, 0, kYellow, kMeterFont);
    t.lblcurrentwin.autoSize = true;
    t.lblcurrentwin.visible = false;
    t.spinsleft = label("spinsleft", 1860, 6975, 9885, 810, kYellow,
                        Font{"Times New Roman", 36, true, true});
    t.spinsleft.caption = "Free Spins Awarded";
    t.spinsleft.visible = false;
    // Hidden at first, while the last-bet picture beside it shows.
    t.picthiswin = picture("picthiswin", 6240, 140, 2250, 300, "currentwin");
    t.picthiswin.visible = false;
    t.piclastbet = picture("piclastbet", 6570, 140, 1800, 300, "lastbet");

    // Cells that cannot be left unplayed have no cover at all.
    for (auto& cover : t.Shape) cover.visible = false;
    for (int r = 1; r <= kReels; ++r) {
        const auto ur = static_cast<std::size_t>(r);
        // One reel window is one 1875-twip column, three rows tall. Its kind is changed to Reel
        // after `picture` builds it.
        Control reel = picture("Picture" + std::to_string(r), kReelLeft[ur], kReelTop, kRow,
                               3 * kRow, "reel" + std::to_string(r));
        reel.kind = ControlKind::Reel;
        t.reel[ur] = reel;
        for (int row = 1; row <= 3; ++row) {
            // Cells are numbered reel by reel, top to bottom, so reel 2 row 3 is 3 * 1 + 3 = 6.
            // The covered cells are therefore 4, 6, 7, 9, 10, 12, 13 and 15.
            const int cell = 3 * (r - 1) + row;
            const auto uc = static_cast<std::size_t>(cell);
            const int top = kReelTop + (row - 1) * kRow;
            // Every cell gets an overlay over its exact square, hidden until something shows it.
            t.flasher[uc] = picture("flasher(" + std::to_string(cell) + ")", kReelLeft[ur], top,
                                    kRow, kRow, "");
            t.flasher[uc].visible = false;
            // Only the top and bottom rows of reels 2 to 5 can be left unplayed.
            if (r >= 2 && row != 2) {
                Control cover = picture("Shape(" + std::to_string(cell) + ")", kReelLeft[ur],
                                        top, kRow, kRow, "");
                cover.kind = ControlKind::Cover;
                cover.foreColour = kBlack;
                cover.visible = false;
                t.Shape[uc] = cover;
            }
        }
    }

    // The gamble backdrop is drawn at 254 by 375 pixels and stays hidden until the gamble opens.
    t.pandouble = picture("pandouble", 3315, 1000, 3840, 5655, "gamble/backdrop");
    t.pandouble.pictureWidth = 254 * kTwipsPerPixel;
    t.pandouble.pictureHeight = 375 * kTwipsPerPixel;
    t.pandouble.visible = false;
    createGamblePanel(t);
    // The picture size equals the control size, so the course is drawn at the control's 10035 by
    // 5700 twips.
    t.pictrace = picture("pictrace", 990, 970, 10035, 5700, "race/course");
    t.pictrace.pictureWidth = 10035;
    t.pictrace.pictureHeight = 5700;
    t.pictrace.visible = false;
    // Tops of the three yacht lanes inside the course. Lane 1 starts 50 twips above the course's
    // top edge, and element 0 is unused.
    static constexpr std::array<int, 4> kLaneTop{0, -50, 1800, 3700};
    for (int k = 1; k <= 3; ++k) {
        const auto n = std::to_string(k);
        auto& yacht = t.yacht[static_cast<std::size_t>(k)];
        yacht = picture("yacht(" + n + ")", 0, kLaneTop[static_cast<std::size_t>(k)], 1700, 1730,
                        "race/yacht" + n);
        yacht.visible = false;
        yacht.container = &t.pictrace;
    }
    // The three prize labels sit down the right side of the course, at tops 645, 2500 and 4335.
    t.spins30 = picture("spins30", 6500, 645, 2800, 700, "race/spins30");
    t.spins20 = picture("spins20", 6500, 2500, 2800, 700, "race/spins20");
    t.spins10 = picture("spins10", 6500, 4335, 2800, 700, "race/spins10");
    for (Control* label : {&t.spins30, &t.spins20, &t.spins10}) {
        label->visible = false;
        label->container = &t.pictrace;
    }
}

// Puts the reels first, then the covers, then the overlays above both, then the meters and
// buttons. The race course comes before its yachts and labels, and the gamble panel before its
// contents. The free-spin banner, take-win and no-money panel come last, so they lie over
// everything.
std::vector<Control*> TilvoControls::drawOrder() {
    std::vector<Control*> order;
    for (int r = 1; r <= kReels; ++r) order.push_back(&reel[static_cast<std::size_t>(r)]);
    for (int c = 1; c <= kCells; ++c) {
        auto& cover = Shape[static_cast<std::size_t>(c)];
        // A cover is taken only when it has a name, and only the eight covers built in
        // `createTilvo` are given one.
        if (!cover.name.empty()) order.push_back(&cover);
    }
    for (int c = 1; c <= kCells; ++c) order.push_back(&flasher[static_cast<std::size_t>(c)]);
    for (auto* c : {&PANELBANK, &Lblcredit, &LABWIN, &lblwin, &piclastbet, &picthiswin,
                    &LABLAST, &lbllast, &lblcurrentwin})
        order.push_back(c);
    for (int i = 1; i <= 5; ++i) {
        order.push_back(&payline[static_cast<std::size_t>(i)]);
        order.push_back(&play[static_cast<std::size_t>(i)]);
    }
    for (auto* c : {&cmdfastmoney, &COINSIN, &autoplayon, &autoplayoff, &doublebutton,
                    &pictrace, &yacht[1], &yacht[2], &yacht[3], &spins30, &spins20, &spins10,
                    &pandouble, &risklab, &lblsuit, &lblblackred, &suitbet[1], &suitbet[2],
                    &suitbet[3], &suitbet[4], &piccardholder, &betred, &cancelbet, &betblack,
                    &historypic[1], &historypic[2], &historypic[3], &historypic[4],
                    &historypic[5], &Label1, &gamblewin, &gamblelose, &spinsleft, &takewin,
                    &pannomoney})
        order.push_back(c);
    return order;
}

}  // namespace tilvo
