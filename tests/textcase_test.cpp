// The capitals of the names the game shows: Unicode's full upper-case mapping of UTF-8 text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "machine/textcase.h"
#include "support/paramname.h"

namespace tilvo {
namespace {

// Pairs an input string with its expected capitals; `what` is all that `operator<<` writes, so a
// failing parameter is reported by its label rather than by its raw bytes.
struct CaseMapping {
    const char* what;
    std::string text;
    std::string upper;
    friend std::ostream& operator<<(std::ostream& os, const CaseMapping& c) { return os << c.what; }
};

class UpperCase : public ::testing::TestWithParam<CaseMapping> {};

TEST_P(UpperCase, MapsEveryCharacterByTheFullMapping) {
    // Compares whole strings, so mappings that change the length, such as one letter becoming two,
    // are checked as well as single letters.
    EXPECT_EQ(upperCase(GetParam().text), GetParam().upper);
}

// The cases cover empty text, two-, three- and four-byte UTF-8 letters, letters that expand into
// two, capitals and non-letters that must stay unchanged, and byte runs that are not valid UTF-8,
// which must pass through untouched while the letters around them still map.
INSTANTIATE_TEST_SUITE_P(
    Texts, UpperCase,
    ::testing::Values(
        CaseMapping{"empty", "", ""},
        CaseMapping{"ascii", "Sea Dog 12 !~", "SEA DOG 12 !~"},
        CaseMapping{"latin diaeresis", "zoë", "ZOË"},
        CaseMapping{"latin ring and umlaut", "ångström", "ÅNGSTRÖM"},
        CaseMapping{"sharp s becomes two letters", "straße", "STRASSE"},
        CaseMapping{"ligature becomes two letters", "ﬁsh", "FISH"},
        CaseMapping{"latin extended pairs", "łódź ğ ș", "ŁÓDŹ Ğ Ș"},
        CaseMapping{"greek with final sigma", "οδυσσεύς", "ΟΔΥΣΣΕΎΣ"},
        CaseMapping{"cyrillic", "ёлка", "ЁЛКА"},
        CaseMapping{"four-byte letters", "𐐨𐐩", "𐐀𐐁"},
        CaseMapping{"capitals and marks stay", "ÆØÅ 1€ ǅ", "ÆØÅ 1€ Ǆ"},
        CaseMapping{"dotless i and dotted capital", "ı İ", "I İ"},
        CaseMapping{"bytes that are not utf-8 are kept", "a\xff" "b\xc3", "A\xff" "B\xc3"},
        CaseMapping{"an over-long form is not a letter", "\xc1\xa1z", "\xc1\xa1Z"}),
    test::PrintedName{});

}  // namespace
}  // namespace tilvo
