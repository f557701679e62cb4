// The player profiles and the autoplay notice flag in the per-user settings store.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "frame/frame.h"
#include "gamble/gamble.h"

namespace tilvo::frame {

namespace {

// The eleven profile values in the order they are always written and read.
struct NumberKey {
    const char* key;
    Count Globals::*count;    // keys 1 to 5
    Amount Globals::*amount;  // keys 6 to 10
};

constexpr NumberKey kNumbers[] = {
    {"howmanyspins", &Globals::howmanyspins, nullptr},
    {"soundonoff", &Globals::soundonoff, nullptr},
    {"machinepay", &Globals::machinepay, nullptr},
    {"winroll", &Globals::winroll, nullptr},
    {"reelspeed", &Globals::reelspeed, nullptr},
    {"amountinvested", nullptr, &Globals::amountinvested},
    {"wager", nullptr, &Globals::wager},
    {"total", nullptr, &Globals::total},
    {"bank", nullptr, &Globals::bank},
    {"games", nullptr, &Globals::games},
};
constexpr const char* kNameKey = "currentplayer";

// A free-spin feature's state, kept beside the profile while one runs so that a program ended
// without its close (killed, or the system going down) leaves the free spins still to play in
// the store: how far the feature has come, whether its race is still to be sailed, and the bet
// and ways its free spins pay on.  Every one of them is 0 while no feature is owed.  The win
// so far is not among them: the saved credit already holds it.
constexpr std::pair<const char*, Count TilvoFields::*> kFeatureKeys[] = {
    {"freespinsawarded", &TilvoFields::freespinsawarded},
    {"freespinsplayed", &TilvoFields::freespinsplayed},
    {"freespinmode", &TilvoFields::freespinmode},
    {"freespinsready", &TilvoFields::freespinsready},
    {"raceprize", &TilvoFields::raceprize},
    {"coinbet", &TilvoFields::coinbet},
    {"linecost", &TilvoFields::linecost},
};

std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole number as the game writes it (an optional sign and digits; blanks around it are
// allowed).  Anything else, including fractions, is not a number here.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string profileSection(const std::string& slot) {
    // Only "1" to "6" name a slot; any other text falls back to the bare section.
    if (slot.size() == 1 && slot[0] >= '1' && slot[0] <= '6') return "player" + slot;
    return "player";
}

// The first save of a run that fails is shown, once the handler that saved has returned: a
// message in the middle of a spin or a card would stop it there.  Later ones are only told on
// standard error by the store.
void showFailedSave(Game& game) {
    if (game.saveFailureShown) return;
    game.saveFailureShown = true;
    const auto failure = game.ports.settings.lastFailure();
    const std::string text = "Your credit could not be saved to " + failure.file + " (" +
                             failure.reason +
                             "). The game goes on, but what you win now may not be kept.";
    game.afterHandler([&game, text] {
        // The machine behind the message shows the credit it speaks of.
        game.redraw();
        game.message("Slots Tilvo", text, MessageIcon::Critical, MessageButtons::Ok);
    });
}

}  // namespace

void saveprofile(Game& game) {
    auto& store = game.ports.settings;
    const std::string section = profileSection(game.g.playerslot);
    // The store holds the player's whole money, so a program killed at any moment loses at
    // most the spin or card that is running: a feature's win is written as the take-win would
    // bank it, and a gamble's stake as a collect would return it.  A stake lost to a card is
    // gone.  The values in play are not touched.
    Amount bank = game.g.bank;
    Amount total = game.g.total;
    bank += game.f.featurewin;
    if (gamble::stakeAtRisk(game)) {
        bank += game.f.atrisk;
        total += std::int64_t{game.f.atrisk} - game.f.kept.gambleStake;
    }
    for (const auto& k : kNumbers) {
        const Amount* amount = k.amount == &Globals::bank    ? &bank
                               : k.amount == &Globals::total ? &total
                               : k.amount != nullptr         ? &(game.g.*k.amount)
                                                             : nullptr;
        const std::int64_t value = amount != nullptr ? std::int64_t{amount->value()}
                                                     : std::int64_t{(game.g.*k.count).value()};
        store.write(kProfileApp, section, k.key, std::to_string(value));
    }
    store.write(kProfileApp, section, kNameKey, game.g.currentplayer);
    // A banked feature leaves some of its fields as they were (the award screens' flag stays
    // up until the next trigger, the bet and ways are the machine's own): none of that is a
    // feature still to play.  From the trigger until the take-win banks it, the free spins are
    // owed, the last one played included.
    const bool owed = game.f.freespinmode == kTrue || game.f.freespinsawarded > 0;
    for (const auto& [key, count] : kFeatureKeys) {
        const std::string value = owed ? std::to_string((game.f.*count).value()) : "0";
        store.write(kProfileApp, section, key, value);
    }
    if (!store.flush()) showFailedSave(game);
}

void loadprofile(Game& game, int slot, const std::function<void()>& onFailedRead) {
    auto& store = game.ports.settings;
    const std::string section = "player" + std::to_string(slot);
    bool unreadable = false;
    for (const auto& k : kNumbers) {
        // A value that is missing, not a number or out of range leaves its global alone.
        const std::string text = store.read(kProfileApp, section, k.key);
        const auto value = parseWhole(text);
        const bool stored = value && (k.count != nullptr ? (game.g.*k.count).set(*value)
                                                          : (game.g.*k.amount).set(*value));
        if (stored) continue;
        if (!trimmed(text).empty()) unreadable = true;
        if (onFailedRead) onFailedRead();
    }
    game.g.currentplayer = store.read(kProfileApp, section, kNameKey);
    // The next save writes the global in its place, so the file as the player left it is kept.
    if (unreadable) store.keepCopyBeforeWriting(kProfileApp);
}

bool loadOwedFeature(Game& game, int slot) {
    auto& store = game.ports.settings;
    const std::string section = "player" + std::to_string(slot);
    std::array<std::int64_t, std::size(kFeatureKeys)> value{};
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string text = store.read(kProfileApp, section, kFeatureKeys[i].first);
        const auto number = parseWhole(text);
        if (!number) {
            // The next save writes its own state there: keep the file as the player left it.
            if (!trimmed(text).empty()) store.keepCopyBeforeWriting(kProfileApp);
            return false;
        }
        value[i] = *number;
    }
    const auto [awarded, played, mode, ready, prize, coinbet, linecost] = value;
    const bool running = mode == kTrue;
    if (!running && awarded < 1) return false;
    // Only a state the game itself writes is played on: anything else could never end.
    if (awarded < 0 || awarded > INT16_MAX || played < 0 || played > awarded) return false;
    // Both within what a button offers, so the narrowing below keeps them as they are.
    if (coinbet < 1 || coinbet > 20 || betButton(static_cast<int>(coinbet)) == 0) return false;
    if (linecost < 1 || linecost > 25 || waysButton(static_cast<int>(linecost)) == 0) return false;
    auto& f = game.f;
    // A race that had not finished is sailed again; one that had is in `freespinsawarded`.
    const bool raceOwed = running && ready != kTrue && prize == 0;
    f.freespinsawarded.set(awarded);
    f.freespinsplayed.set(played);
    f.freespinmode = running && (raceOwed || played < awarded) ? kTrue : kFalse;
    f.freespinsready = raceOwed ? kFalse : kTrue;
    f.raceprize = 0;
    f.coinbet.set(coinbet);
    f.linecost.set(linecost);
    f.featurewin = 0;
    return true;
}

bool autoplayNoticeShown(Game& game) {
    const std::string text = game.ports.settings.read(kNoticeApp, "bins", "autoplay");
    const std::string word = lowercase(trimmed(text));
    if (word == "true") return true;
    if (word == "false") return false;
    // Any number other than 0 reads as true; text that is neither fails, which counts as not
    // shown.
    const auto number = parseWhole(word);
    return number && *number != 0;
}

void markAutoplayNoticeShown(Game& game) {
    game.ports.settings.write(kNoticeApp, "bins", "autoplay", "True");
    game.ports.settings.flush();
}

}  // namespace tilvo::frame
