// Readable names for the cases of a parameterised test, so that ctest and --gtest_filter list
// "Reel3Stop17" rather than an index or a dump of the case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tilvo::test {

enum class Letters { Capitalised, AsWritten };

// The words and figures of `text` run together: each word starts with a capital (unless the
// letters are kept as written, for cases that differ only in them), a minus before a figure
// is "Minus", anything else that is not a letter or a figure goes.  An empty text is "Empty".
inline std::string identifier(std::string_view text, Letters letters = Letters::Capitalised) {
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '-' && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            out += "Minus";
            wordStart = false;
        } else if (c < 0x80 && std::isalnum(c)) {
            const bool capital = wordStart && letters == Letters::Capitalised;
            out += static_cast<char>(capital ? std::toupper(c) : c);
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out.empty() ? "Empty" : out;
}

// Names each case by what its operator<< (or PrintTo) writes.
struct PrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return identifier(::testing::PrintToString(info.param));
    }
};

// The same, with the letters kept as written, for texts that differ only in capitals, after a
// word that keeps a bare figure from reading as a case's index: "Stored_true", "Stored_42".
struct PrintedNameAsWritten {
    std::string prefix;
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return prefix + "_" + identifier(::testing::PrintToString(info.param), Letters::AsWritten);
    }
};

}  // namespace tilvo::test
