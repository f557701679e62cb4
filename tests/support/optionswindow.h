// The options window's test fixture, shared by the test files of its parts: a machine on the
// virtual clock with stored profiles, and the player's clicks and keys on the window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "options/options.h"
#include "support/fakes.h"

namespace tilvo::optionstest {

using Event = test::RecordingSound::Event;
using Profile = std::map<std::string, std::string>;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A complete stored profile, so that nothing fails to load; `changes` replaces or removes
// ("<none>") single values.
inline Profile profile(const Profile& changes = {}) {
    Profile p{{"howmanyspins", "0"}, {"soundonoff", "0"},      {"machinepay", "5"},
              {"winroll", "0"},      {"reelspeed", "1"},       {"amountinvested", "0"},
              {"wager", "0"},        {"total", "0"},           {"bank", "0"},
              {"games", "0"},        {"currentplayer", ""}};
    for (const auto& [key, value] : changes) {
        if (value == "<none>") {
            p.erase(key);
        } else {
            p[key] = value;
        }
    }
    return p;
}

// A label's fixed text: the words, then `blanks` blanks, then the figure if there is one.
inline std::string text(const char* words, int blanks, const std::string& figure = "") {
    return words + std::string(at(blanks), ' ') + figure;
}

// The ways the player closes the window.
enum class Closing { OkButton, CloseBox };

inline std::ostream& operator<<(std::ostream& os, Closing c) {
    return os << (c == Closing::OkButton ? "OK button" : "close box");
}

class Options : public ::testing::Test {
protected:
    // Starts the machine on slot 1, which holds `slot1`.
    void start(const Profile& slot1 = profile()) {
        m.storeProfile(1, slot1);
        m.start();
        forget();
    }
    void open() { m.game.playerMenu(t.mnuplayer); }
    // The player's click on a control of the options window.
    void click(const Control& control) { m.game.playerClick(o.window, control); }
    void closeBox() { m.run([&] { options::unload(m.game); }); }
    void close(Closing way) {
        if (way == Closing::OkButton) {
            click(o.btnokplayer);
        } else {
            closeBox();
        }
    }
    // Types `typed` into the name box and then `key`; returns the key passed on.
    int type(const std::string& typed, int key = 13) {
        o.player1.caption = typed;
        m.run([&] { o.player1.onKeyPress(key); });
        return key;
    }
    void forget() {
        m.settings.writes.clear();
        m.sound.events.clear();
        m.messages.shown.clear();
    }
    int clicksPlayed() const {
        int n = 0;
        for (const auto& e : m.sound.events) n += e.kind == Event::Play && e.image == &g.sndclick;
        return n;
    }
    // The options of a group that are chosen (at most one, when all is well).
    template <std::size_t N>
    static std::vector<int> chosen(const std::array<Control, N>& group) {
        std::vector<int> out;
        for (std::size_t i = 0; i < N; ++i)
            if (group[i].value == 1) out.push_back(static_cast<int>(i));
        return out;
    }
    std::array<std::string, 8> panel() const {
        return {o.lblcurrentplayer.caption, o.lblgames.caption,   o.lblwager.caption,
                o.lbltotalwon.caption,      o.lblwinlose.caption, o.lblreturned.caption,
                o.lblinvested.caption,      o.lblfreespins.caption};
    }
    bool isOpen() const { return o.window.loaded && o.window.visible; }

    test::FakeMachine m;
    Globals& g = m.game.g;
    OptionsWindow& o = m.game.options;
    TilvoControls& t = m.game.tilvo;
};

// The figures of a player who has played.
inline Profile played(const Profile& changes = {}) {
    Profile p = profile({{"currentplayer", "ann"}, {"games", "7"}, {"wager", "1500"},
                         {"total", "1234"}, {"bank", "200"}, {"amountinvested", "500"},
                         {"howmanyspins", "3"}});
    for (const auto& [key, value] : changes) p[key] = value;
    return p;
}

}  // namespace tilvo::optionstest
