// The options window's statistics panel of the chosen player: its texts and figures as the
// opening, the choice of a slot and the reset write them.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/optionswindow.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace optionstest;


// The three paths that write the statistics panel; each one is driven through show.
enum class Writer { Opening, SlotChoice, Reset };

struct PanelCase {
    const char* name;
    Writer writer;
    const char* games;
    // The eight panel captions in the order panel() returns them, from Current Player to Freespins
    // Won.
    std::array<std::string, 8> texts;
    // Prints only the case name, which also names the instantiated test.
    friend std::ostream& operator<<(std::ostream& os, const PanelCase& c) { return os << c.name; }
};

class Statistics : public Options {
protected:
    // Shows the player through the writer: the opening reads slot 1, the slot choice slot 2,
    // the reset clears slot 1.
    void show(Writer writer, const Profile& player) {
        switch (writer) {
        case Writer::Opening:
            start(player);
            open();
            break;
        case Writer::SlotChoice:
            // Slot 2 gets the player while the game starts without it, so the panel is written by
            // the click and not by the opening.
            m.storeProfile(2, player);
            start();
            open();
            click(o.machine[2]);
            break;
        case Writer::Reset:
            start(player);
            open();
            // The Yes is queued before the click so the confirmation box finds its answer.
            m.messages.answers.push_back(MessageAnswer::Yes);
            click(o.Btndeletedetails);
            break;
        }
    }
};

class StatisticsPanel : public Statistics, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StatisticsPanel, WritesItsTextsAndFigures) {
    const auto& c = GetParam();
    // Only the games count varies; every other figure is the played profile's.
    show(c.writer, played({{"games", c.games}}));
    EXPECT_EQ(panel(), c.texts);
}

// The same player yields different captions for each writer and each games count, so every
// combination is pinned on its own. With games played, 1234 won of 1500 wagered shows as "% 82",
// and a bank of 200 against 500 invested shows as "-300". The reset zeroes every figure and leaves
// the returned label with its "% " and no number.
INSTANTIATE_TEST_SUITE_P(
    Writers, StatisticsPanel,
    ::testing::Values(
        PanelCase{"OpeningWithoutGames", Writer::Opening, "0",
                  {text("Current Player", 4, "ANN"), text("Games Played", 6),
                   text("Total Wagered", 5), text("Total Won", 6), text("Winning/Losing", 5),
                   text("Returned To Player", 5), text("Total Invested", 6),
                   text("Freespins Won", 5)}},
        PanelCase{"OpeningAfterGames", Writer::Opening, "7",
                  {text("Current Player", 4, "ANN"), text("Games Played", 12, "7"),
                   text("Total Wagered", 11, "1500"), text("Total Won", 19, "1234"),
                   text("Winning/Losing", 11, "-300"), text("Returned To Player", 5, "% 82"),
                   text("Total Invested", 13, "500"), text("Freespins Won", 12, "3")}},
        PanelCase{"SlotChoiceWithoutGames", Writer::SlotChoice, "0",
                  {text("Current Player", 4, "ANN"), text("Games Played", 10),
                   text("Total Wagered", 9), text("Total Won", 10), text("Winning/Losing", 6),
                   text("Returned To Player", 1), text("Total Invested", 5),
                   text("Freespins Won", 5)}},
        PanelCase{"SlotChoiceAfterGames", Writer::SlotChoice, "7",
                  {text("Current Player", 3, "ANN"), text("Games Played", 12, "7"),
                   text("Total Wagered", 11, "1500"), text("Total Won", 19, "1234"),
                   text("Winning/Losing", 11, "-300"), text("Returned To Player", 5, "% 82"),
                   text("Total Invested", 13, "500"), text("Freespins Won", 5, "3")}},
        PanelCase{"Reset", Writer::Reset, "7",
                  {text("Current Player", 3, "ANN"), text("Games Played", 12, "0"),
                   text("Total Wagered", 11, "0"), text("Total Won", 19, "0"),
                   text("Winning/Losing", 11, "0"), text("Returned To Player", 5, "% "),
                   text("Total Invested", 13, "0"), text("Freespins Won", 5, "0")}}),
    [](const auto& p) { return std::string(p.param.name); });

// Strings stored into the player's profile (total, wager, bank, invested), and the two figures
// expected back.
struct FigureCase {
    const char* total;
    const char* wager;
    const char* bank;
    const char* invested;
    const char* returned;
    const char* winlose;
    friend std::ostream& operator<<(std::ostream& os, const FigureCase& c) {
        return os << "total " << c.total << ", wager " << c.wager << ", bank " << c.bank
                  << ", invested " << c.invested;
    }
};

// Names the writer in the parameter printout that the test names are built from.
std::ostream& operator<<(std::ostream& os, Writer w) {
    return os << (w == Writer::Opening ? "opening" : w == Writer::SlotChoice ? "slot choice" : "reset");
}

class StatisticsFigures
    : public Statistics,
      public ::testing::WithParamInterface<std::tuple<Writer, FigureCase>> {};

// Returned is total times 100 over wager, rounded down: 1234*100/1500 = 82.27 gives 82, and
// 2*100/3 = 66.67 gives 66. Winning/losing is bank minus invested: 200 - 500 = -300, 500 - 200 =
// 300, and -2147483648 - 0 stays at the int minimum.
TEST_P(StatisticsFigures, ReturnedToPlayerIsTheWholePercentBelowAndWinningLosingTheDifference) {
    const auto& [writer, c] = GetParam();
    show(writer, played({{"total", c.total}, {"wager", c.wager}, {"bank", c.bank},
                         {"amountinvested", c.invested}}));
    EXPECT_EQ(o.lblreturned.caption, text("Returned To Player", 5, "% ") + c.returned);
    EXPECT_EQ(o.lblwinlose.caption, text("Winning/Losing", 11, c.winlose));
}

// Only the opening and the slot choice are crossed with the figures; the reset writes zeros
// whatever the figures were, as its panel case shows.
INSTANTIATE_TEST_SUITE_P(
    Figures, StatisticsFigures,
    ::testing::Combine(
        ::testing::Values(Writer::Opening, Writer::SlotChoice),
        ::testing::Values(FigureCase{"1234", "1500", "200", "500", "82", "-300"},
                          FigureCase{"0", "1500", "0", "0", "0", "0"},
                          FigureCase{"2", "3", "500", "200", "66", "300"},
                          FigureCase{"3000", "1000", "-2147483648", "0", "300", "-2147483648"})),
    test::PrintedName{});

// Player values that leave a figure unworkable. Five games with a wager of 0 leave no return to
// divide out, and a bank of 2147483647 less -1 invested gives 2147483648, one past the largest
// int.
struct FailingFigure {
    const char* name;
    Profile values;  // over a played profile stored with reel speed 8
    friend std::ostream& operator<<(std::ostream& os, const FailingFigure& c) { return os << c.name; }
};

class UnworkableFigures : public Statistics, public ::testing::WithParamInterface<FailingFigure> {};

TEST_P(UnworkableFigures, MakeTheSlotChoiceFallBackToTheFastestSpeed) {
    const auto& c = GetParam();
    Profile player = played({{"reelspeed", "8"}});
    // The case's values overlay the played profile, so every other figure stays workable.
    for (const auto& [key, value] : c.values) player[key] = value;
    show(Writer::SlotChoice, player);
    // Despite the stored speed 8, an unworkable figure leaves the slot choice at speed 1, option
    // 0.
    EXPECT_EQ(g.reelspeed, 1);
    EXPECT_EQ(chosen(o.setspeed), std::vector<int>{0});
    EXPECT_EQ(o.lblgames.caption, text("Games Played", 12, player["games"]))
        << "the figures that can be worked out are shown";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnworkableFigures,
    ::testing::Values(FailingFigure{"GamesWithoutWager", {{"games", "5"}, {"wager", "0"}}},
                      FailingFigure{"WinningLosingOutOfRange",
                                    {{"bank", "2147483647"}, {"amountinvested", "-1"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// With 5 games and no wager the return cannot be worked out, so the caption written by the opening
// stays. The wager label is still written, with 0.
TEST_F(Statistics, AReturnThatCannotBeWorkedOutLeavesItsLabelAsItWas) {
    m.storeProfile(2, played({{"games", "5"}, {"wager", "0"}}));
    start();
    open();
    const std::string before = o.lblreturned.caption;
    click(o.machine[2]);
    EXPECT_EQ(o.lblreturned.caption, before);
    EXPECT_EQ(o.lblwager.caption, text("Total Wagered", 11, "0"));
}

}  // namespace
}  // namespace tilvo
