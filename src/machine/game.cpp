/*
 * Every handler the event loop starts goes through dispatch, which counts the handlers on the
 * stack, stops a ProgramEnded there, and runs afterHandler work only once the outermost handler
 * has returned. Player input first goes to holdInput, which queues it while any InputHold lives
 * and posts it back to the pump when the last hold ends. Only then are the window and control
 * checked. Messages are counted while they wait, so that a system close can dismiss them and close
 * the machine once the last one has gone. endProgram stops the timers, quits the pump and throws;
 * doEvents and sleep throw too if the program ended while they ran.
 */
#include "machine/game.h"

#include <utility>

#include "frame/frame.h"

namespace tilvo {

Game::Game(Ports p) : ports(p) {
    createTilvo(tilvo);
    createOptionsWindow(options);
    createAboutWindow(about);
    createPaysWindow(pays);
    // The timers exist only once createTilvo has built them, so they are attached after the
    // windows are created.
    for (Timer* timer : tilvo.timers()) timer->attach(&ports.pump);
    tilvo.requestwait.attach(&ports.pump);
    ports.pump.setDispatcher(this);
    frame::wire(*this);
}

void Game::dispatch(const std::function<void()>& handler) {
    if (ended_ || !handler) return;
    {
        // Counts the handler while it is on the stack, however it leaves.
        struct Running {
            int& count;
            explicit Running(int& c) : count(++c) {}
            ~Running() { --count; }
        } running(running_);
        try {
            handler();
        } catch (const ProgramEnded&) {
            // The program has ended; the event loop is told by endProgram().
        }
    }
    // Deferred work waits until no handler is left on the stack. A piece queued while another
    // piece runs goes into the emptied list, and the nested dispatch of that piece runs it at its
    // own end.
    if (running_ > 0 || afterHandler_.empty()) return;
    auto work = std::move(afterHandler_);
    // A moved-from vector is left in an unspecified state, so it is cleared before reuse.
    afterHandler_.clear();
    for (auto& piece : work) dispatch(piece);
}

void Game::afterHandler(std::function<void()> work) {
    if (ended_ || !work) return;
    // Called outside any handler, the work runs at once, through dispatch so that it is still
    // counted and can end the program.
    if (running_ == 0) {
        dispatch(work);
        return;
    }
    afterHandler_.push_back(std::move(work));
}

void Game::playerClick(const Control& control) {
    // While a hold lives, the click is queued as a call of itself and its checks are made again
    // when it is replayed. The control is captured by reference, so it must outlive the hold.
    if (holdInput([this, &control] { playerClick(control); })) return;
    if (!tilvo.window.enabled || !control.acceptsPlayerClick()) return;
    dispatch(control.onClick);
}

void Game::playerClick(const Window& window, const Control& control) {
    if (holdInput([this, &window, &control] { playerClick(window, control); })) return;
    if (!window.loaded || !window.enabled || !control.acceptsPlayerClick()) return;
    dispatch(control.onClick);
}

void Game::playerMenu(const MenuEntry& entry) {
    if (holdInput([this, &entry] { playerMenu(entry); })) return;
    if (!tilvo.window.enabled || !entry.enabled) return;
    dispatch(entry.onClick);
}

void Game::playerKey(int key) {
    if (holdInput([this, key] { playerKey(key); })) return;
    if (!tilvo.window.keyPreview || !tilvo.window.enabled) return;
    dispatch([this, key] {
        // Form_KeyPress takes the key by reference, so it gets a local copy that it may change or
        // zero.
        int keyAscii = key;
        frame::Form_KeyPress(*this, keyAscii);
    });
}

void Game::playerClose() {
    if (holdInput([this] { playerClose(); })) return;
    // A close request has no enabled check; only a hold delays it.
    dispatch([this] { frame::Form_QueryUnload(*this); });
}

void Game::systemClose() {
    if (ended_) return;
    // Only the message is dismissed here. message() sees the flag once show returns and does the
    // close there.
    if (messagesWaiting_ > 0) {
        closeAfterMessage_ = true;
        ports.messages.dismiss();
        return;
    }
    playerClose();
}

MessageAnswer Game::showMessage(const std::string& title, const std::string& text,
                                MessageIcon icon, MessageButtons buttons) {
    struct Waiting {
        int& count;
        explicit Waiting(int& c) : count(++c) {}
        ~Waiting() { --count; }
    } waiting(messagesWaiting_);
    return ports.messages.show(title, text, icon, buttons);
}

MessageAnswer Game::message(const std::string& title, const std::string& text, MessageIcon icon,
                            MessageButtons buttons) {
    const MessageAnswer answer = showMessage(title, text, icon, buttons);
    if (!closeAfterMessage_) return answer;
    // A message shown over another one: the close answers that one too.
    if (messagesWaiting_ > 0) {
        ports.messages.dismiss();
        return answer;
    }
    closeAfterMessage_ = false;
    playerClose();
    // Closed: what the handler would do after its message (start autoplay, say) is not done.
    // A close that waits (for a spin to settle) comes in its time.
    if (ended_) throw ProgramEnded{};
    return answer;
}

Game::InputHold::InputHold(Game& game) : game_(game) { ++game_.inputHolds_; }

Game::InputHold::~InputHold() {
    // Only the last hold to end releases the input. The input is posted to the pump in the order
    // it came, not run here, and it is dropped once the program has ended.
    if (--game_.inputHolds_ > 0) return;
    auto held = std::move(game_.heldInput_);
    game_.heldInput_.clear();
    if (game_.ended_) return;
    for (auto& input : held) game_.ports.pump.post(std::move(input));
}

bool Game::holdInput(const std::function<void()>& input) {
    if (inputHolds_ == 0) return false;
    heldInput_.push_back(input);
    return true;
}

void Game::doEvents() {
    if (!quiet) ports.pump.doEvents();
    if (ended_) throw ProgramEnded{};
}

void Game::sleep(int ms) {
    if (!quiet) ports.pump.sleep(ms);
    if (ended_) throw ProgramEnded{};
}

void Game::redraw() {
    if (!quiet) ports.pump.redraw();
}

void Game::endProgram() {
    // A second call does not repeat the shutdown but still throws, so the caller never returns.
    if (!ended_) {
        ended_ = true;
        for (Timer* timer : tilvo.timers()) timer->setEnabled(false);
        tilvo.requestwait.setEnabled(false);
        ports.pump.quit();
    }
    throw ProgramEnded{};
}

void Game::refuseToRun(const std::string& title, const std::string& text) {
    showMessage(title, text, MessageIcon::Information, MessageButtons::Ok);
    // The status is set before endProgram throws, so exitStatus() reports 1.
    exitStatus_ = 1;
    endProgram();
}

}  // namespace tilvo
