// The options window's name entry: naming the current slot's player.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/optionswindow.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

using namespace optionstest;

// --- Name entry ----------------------------------------------------------------------------------

class NameEntry : public Options {
protected:
    // Slot 3 gets the name "old" and a bank of 1250, and its machine button is clicked. Names
    // typed in these tests then belong to slot 3 rather than slot 1.
    void SetUp() override {
        m.storeProfile(3, profile({{"currentplayer", "old"}, {"bank", "1250"}}));
        start();
        open();
        click(o.machine[3]);
        forget();
    }
};

struct AcceptedName {
    const char* name;
    const char* typed;
    const char* shown;  // in capitals, by the full Unicode case mapping
    friend std::ostream& operator<<(std::ostream& os, const AcceptedName& c) {
        // Bytes at or above 0x80 print as hex escapes, so the parameter prints as plain ASCII in
        // test output.
        os << '"';
        for (const char ch : std::string(c.typed)) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x80) {
                os << ch;
            } else {
                os << "\\x" << std::hex << int{byte} << std::dec;
            }
        }
        return os << '"';
    }
};

class AcceptedNames : public NameEntry, public ::testing::WithParamInterface<AcceptedName> {};

// type returns the key passed on, and 0 means Enter was taken. The name is kept and stored exactly
// as typed, while the captions show it in capitals. The whole profile is written, so the bank
// stays 1250, and the emptied bank panel and credit label are filled again from it: 1250 cents
// show as "$ 12.5".
TEST_P(AcceptedNames, NameTheCurrentSlotAsTypedAndShowItInUpperCase) {
    const std::string name = GetParam().typed;
    const std::string shown = GetParam().shown;
    t.PANELBANK.caption = "";
    t.Lblcredit.caption = "";
    EXPECT_EQ(type(name), 0) << "Enter is swallowed";
    EXPECT_EQ(g.currentplayer, name);
    EXPECT_EQ(m.stored("player3", "currentplayer"), name);
    EXPECT_EQ(m.stored("player3", "bank"), "1250") << "the whole profile is saved";
    EXPECT_EQ(o.machine[3].caption, shown);
    EXPECT_EQ(o.lblcurrentplayer.caption, text("Current Player", 2, shown));
    EXPECT_EQ(t.window.caption, text("Current Player", 7, shown));
    EXPECT_EQ(t.PANELBANK.caption, "1250");
    EXPECT_EQ(t.Lblcredit.caption, "$ 12.5");
    EXPECT_EQ(o.player1.caption, "");
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_TRUE(isOpen());
}

// The twelve-character limit counts characters, not bytes. Upper-casing turns ß into SS, so the
// shown caption can be longer than the stored name.
INSTANTIATE_TEST_SUITE_P(
    Names, AcceptedNames,
    ::testing::Values(AcceptedName{"OneLetter", "j", "J"},
                      AcceptedName{"TwoWords", "captain jack", "CAPTAIN JACK"},
                      AcceptedName{"FiguresAndATrailingBlank", "Sea Dog 12 ", "SEA DOG 12 "},
                      AcceptedName{"LeadingBlank", " a", " A"},
                      AcceptedName{"Diaeresis", "zoë", "ZOË"},
                      AcceptedName{"RingAndUmlaut", "Ångström", "ÅNGSTRÖM"},
                      // Twelve characters, though more bytes; the stored name keeps its ß.
                      AcceptedName{"SharpSInTwelveCharacters", "kapitänstraß", "KAPITÄNSTRASS"}),
    [](const auto& p) { return std::string(p.param.name); });

struct RefusedName {
    const char* typed;
    const char* message;
    friend std::ostream& operator<<(std::ostream& os, const RefusedName& c) {
        return os << '"' << c.typed << '"';
    }
};

class RefusedNames : public NameEntry, public ::testing::WithParamInterface<RefusedName> {};

// A refused name brings up an information box with the reason. The name, captions and store stay
// as they were, and nothing is written to the settings.
TEST_P(RefusedNames, ShowWhyAndChangeNothing) {
    const auto& c = GetParam();
    const std::string caption = t.window.caption;
    EXPECT_EQ(type(c.typed), 0);
    ASSERT_EQ(m.messages.shown.size(), 1u);
    const auto& shown = m.messages.shown[0];
    EXPECT_EQ(shown.title, "Slots_Tilvo");
    EXPECT_EQ(shown.text, c.message);
    EXPECT_EQ(shown.icon, MessageIcon::Information);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(g.currentplayer, "old");
    EXPECT_EQ(o.machine[3].caption, "OLD");
    EXPECT_EQ(t.window.caption, caption);
    EXPECT_EQ(o.player1.caption, "");
    EXPECT_EQ(o.lblcurrentplayer.caption, text("Current Player", 2, "OLD"));
    EXPECT_TRUE(m.settings.writes.empty());
}

// "abcdefghijklm" is thirteen letters. "Sea Dog 1234 " is also thirteen characters only because of
// its trailing blank, which shows that blanks count toward the limit.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         ::testing::Values(RefusedName{"", "Nothing Entered"},
                                           RefusedName{"abcdefghijklm", "Name Too Long"},
                                           RefusedName{"Sea Dog 1234 ", "Name Too Long"}),
                         test::PrintedName{});

// Every key other than Enter is returned as it came, including the control codes for backspace,
// tab, line feed, escape and delete. The text stays in the box and no name is taken.
TEST_F(NameEntry, EveryOtherKeyPassesUnchangedAndDoesNothing) {
    for (const int key : {int{'a'}, int{'Z'}, int{' '}, int{'7'}, 8, 9, 10, 27, 127}) {
        const std::string before = o.lblcurrentplayer.caption;
        EXPECT_EQ(type("jo", key), key);
        EXPECT_EQ(o.player1.caption, "jo");
        EXPECT_EQ(o.lblcurrentplayer.caption, before);
    }
    EXPECT_EQ(g.currentplayer, "old");
    EXPECT_TRUE(m.messages.shown.empty());
    EXPECT_TRUE(m.settings.writes.empty());
}

}  // namespace
}  // namespace tilvo
