/*
 * Runs the join screen of an online game and the chain of rounds that follows it. The scene and
 * the rounds share one OnlineGame: key and controller handlers only pass it requests, while update
 * and draw read the seats, mode and phase back from its lobby. Each update services the connection
 * first, then acts on the phase it finds. Once the phase is Playing, update hands over to
 * onlineRound, whose rounds each build their own successor until a match, if there is one, is won.
 */
#include "scenes/OnlineLobbyScene.h"

#include "app/Actions.h"
#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Colours.h"
#include "app/KeyNames.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/Match.h"
#include "game/Player.h"
#include "game/TankInput.h"
#include "net/LanBeacon.h"
#include "net/OnlineGame.h"
#include "net/PortMapping.h"
#include "scenes/GameScene.h"
#include "scenes/MatchOverScene.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <cctype>
#include <iostream>

namespace {

// Once two seats are taken the host's start bar fills in this many ticks;
// any change to the seats starts it again.
constexpr int startTicks = 4 * 60;
// Caps what the plus key can ask for; the minus key stops at 1.
constexpr int mostWins = 20;
const sf::Color panelFill(20, 20, 20, 235);
const sf::Color textColour(230, 230, 230);
const sf::Color hintColour(180, 180, 180);
const sf::Color problemColour(255, 140, 120);
const sf::Color barColour(120, 200, 120);
constexpr unsigned titleSize = 56;
constexpr unsigned seatSize = 32;
constexpr unsigned hintSize = 26;
// Heights are fractions of the window's height. For text they give the middle of the line, for the
// start bar its top edge.
constexpr float titleY = 0.12f;
constexpr float firstSeatY = 0.30f;
constexpr float seatStep = 0.09f;
constexpr float modeY = 0.70f;
constexpr float barY = 0.78f;
constexpr float barWidth = 0.5f;
constexpr float barHeight = 12.0f;
constexpr float hintY = 0.90f;
// The host's word on the router, between the title and the seats.
constexpr float routerY = 0.18f;
constexpr float routerStep = 0.04f;
const sf::Color routerGoodColour(150, 230, 150);

// Builds a line of text centred on (x, y). The size is scaled by the interface scale and rounded
// to the nearest whole number: 26 at a scale of 1.25 is 32.5, which becomes 33.
sf::Text line(const std::string& string, unsigned size, sf::Color colour, float x, float y) {
    sf::Text text(string, Resources::getFont("clean"),
                  static_cast<unsigned>(static_cast<float>(size) * app.uiScale + 0.5f));
    text.setFillColor(colour);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(2.0f);
    // Measured only after the font, size and outline are set, as they affect the bounds. The
    // glyphs' box need not start at 0, so left and top belong in the origin; without them the text
    // would sit off centre.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2, bounds.top + bounds.height / 2);
    text.setPosition(x, y);
    return text;
}

std::string modeText(const OnlineLobby& lobby) {
    return lobby.match ? "Match to " + std::to_string(lobby.target) + " round wins" : "Quick Play";
}

} // namespace

// The round starts with the match's wins so far, or four zeros in Quick Play, where match is null.
// The callbacks hold shared pointers, so the game and the match outlive the lobby scene that began
// them.
std::unique_ptr<Scene> onlineRound(std::shared_ptr<OnlineGame> online, std::uint32_t index,
                                   std::shared_ptr<Match> match) {
    auto round =
        std::make_unique<GameScene>(online, index, match ? match->wins : std::array<int, 4>{});
    if (match) {
        match->joined = online->plan->lobby.joined();
        // The result goes into the shared match, which the banner and the successor below read. It
        // has to be recorded before the successor is asked for, or over() would judge the score
        // without this round.
        round->onDecided = [match](int winner) { match->record(winner); };
        round->bannerLine = [match] { return scoreWords(*match); };
    }
    // The next scene is built only when asked for, so it sees the wins as they stand then. The
    // index is held by value: round 4 makes round 5, whose own callback makes round 6.
    round->makeSuccessor = [online, index, match]() -> std::unique_ptr<Scene> {
        if (match && match->over()) {
            auto over = std::make_unique<MatchOverScene>(match);
            // The others may still need this machine's last inputs.
            over->everyFrame = [online] { online->service(); };
            return std::make_unique<Transition>(std::move(over));
        }
        return std::make_unique<Transition>(onlineRound(online, index + 1, match));
    };
    return round;
}

// The parameter hides the member of the same name and is empty once moved from, so the body must
// use this->online.
OnlineLobbyScene::OnlineLobbyScene(std::shared_ptr<OnlineGame> online) : online(std::move(online)) {
    escapeAction = "menu";
    if (this->online->isHost()) {
        announcer = std::make_unique<LanAnnouncer>(this->online->port());
        announcedName = machineName();
    }
}

// Defined here because the header only declares LanAnnouncer, and destroying the unique_ptr to it
// needs the complete type.
OnlineLobbyScene::~OnlineLobbyScene() = default;

void OnlineLobbyScene::update() {
    online->service();
    // Said once, first: the port the host listens on (it may have been
    // asked for any free one).
    if (online->isHost() && !portSaid) {
        portSaid = true;
        reported.set("online hosting on port " + std::to_string(online->port()));
        // A host's first update ends here; seats, announcements and the start bar wait for the
        // next tick.
        return;
    }
    if (online->portMapping) {
        routerReported.set("online router " + portMappingLine(online->portMapping->status()));
    }
    const OnlineLobby& lobby = online->lobby;
    // The phase stays Playing over further updates, so the flag keeps the round from being created
    // and the scene changed more than once.
    if (online->phase == OnlineGame::Phase::Playing && !started) {
        started = true;
        // The mode and target come from the plan the round is played by, not from the live lobby.
        const OnlineLobby& plan = online->plan->lobby;
        std::shared_ptr<Match> match = plan.match ? std::make_shared<Match>(plan.target) : nullptr;
        if (match) {
            // Come while the match was under way: its score so far.
            match->wins = online->firstWins;
        }
        changeScene(std::make_unique<Transition>(
            onlineRound(online, online->firstRound, std::move(match))));
    }
    // The host's start bar: it runs while two or more seats are taken and
    // nothing changes.
    const std::string seats = seatsLine();
    // The line holds the seats and the mode, with the target in a match, so a change to any of
    // these restarts the bar. It also clears startAsked, which lets the leader ask again.
    if (seats != lastSeats) {
        lastSeats = seats;
        countdown = 0;
        startAsked = false;
    }
    if (announcer && online->phase == OnlineGame::Phase::Lobby) {
        announcer->update(announcedName, lobby.seatsTaken());
    }
    if (online->leads() && online->phase == OnlineGame::Phase::Lobby) {
        // Fewer than two seats empty the bar. Otherwise it gains one a tick and stays at 240, so a
        // start() that returned false is tried again on the next tick, while one that returned
        // true is not repeated.
        countdown = lobby.seatsTaken() >= 2 ? std::min(countdown + 1, startTicks) : 0;
        if (countdown >= startTicks && !startAsked) {
            startAsked = online->start();
        }
    }
    switch (online->phase) {
    case OnlineGame::Phase::Connecting:
        reported.set("online connecting");
        break;
    case OnlineGame::Phase::Lobby:
        reported.set("online lobby " + seats);
        break;
    case OnlineGame::Phase::Playing:
        reported.set("online starting");
        break;
    case OnlineGame::Phase::Ended:
        reported.set("online ended");
        break;
    }
}

// Seats in order, then the mode. A person and a computer on machine 0, a free seat and a person on
// machine 1, in a match to 3, give "p0 c0 - p1 match 3".
std::string OnlineLobbyScene::seatsLine() const {
    const OnlineLobby& lobby = online->lobby;
    std::string seats;
    for (int seat = 0; seat < 4; ++seat) {
        seats += lobby.holder[seat] == SeatHolder::Empty ? "-"
                 : lobby.holder[seat] == SeatHolder::Computer
                     ? "c" + std::to_string(lobby.machine[seat])
                     : "p" + std::to_string(lobby.machine[seat]);
        seats += seat < 3 ? " " : "";
    }
    return seats + (lobby.match ? " match " + std::to_string(lobby.target) : " quick");
}

// On a seat of ours, asking for the same kind of holder gives it back and asking for the other
// kind swaps it: Computer on a seat held by Person makes it Computer, and Computer again frees it.
// Seats of other machines are left alone.
void OnlineLobbyScene::toggle(int seat, SeatHolder holder) {
    const OnlineLobby& lobby = online->lobby;
    if (lobby.holder[seat] == SeatHolder::Empty) {
        online->claim(seat, holder);
    } else if (lobby.machine[seat] == online->self) {
        online->claim(seat, lobby.holder[seat] == holder ? SeatHolder::Empty : holder);
    }
}

void OnlineLobbyScene::controllerPressed(int player, PadInput input) {
    // Controllers count players from 1 and seats from 0, so the range check also keeps the seat
    // index within the four seats.
    if (online->phase != OnlineGame::Phase::Lobby || player < 1 || player > 4) {
        return;
    }
    if (input == PadInput::Fire) {
        toggle(player - 1, SeatHolder::Person);
    } else if (input == PadInput::Back) {
        runAction(escapeAction, nullptr);
    }
}

void OnlineLobbyScene::comeBack() {
    std::string error;
    // The token from the ended game goes along with the request. If joining fails, this scene and
    // its game stay as they were, so Enter can be pressed again.
    std::unique_ptr<OnlineGame> again = OnlineGame::join(online->joinedAt(), gameVersion(), error,
                                                         JoinAs{false, online->rejoinToken});
    if (!again) {
        playSound("menu/deactivate");
        std::cerr << "brakmoor: cannot join again: " << error << std::endl;
        return;
    }
    playSound("menu/activate");
    changeScene(std::make_unique<Transition>(std::make_unique<OnlineLobbyScene>(std::move(again))));
}

void OnlineLobbyScene::keyPressed(sf::Keyboard::Key key) {
    // Tested before the phase check below, which would otherwise swallow the key: the offer to
    // join again is shown once the game has ended.
    if (key == sf::Keyboard::Enter && online->mayComeBack()) {
        comeBack();
        return;
    }
    if (online->phase != OnlineGame::Phase::Lobby) {
        return;
    }
    const OnlineLobby& lobby = online->lobby;
    // Seat keys come before the leader's keys, so a player whose fire key is Enter or Tab takes a
    // seat with it instead of starting the game or changing the mode. The digit tests rely on SFML
    // numbering its digit keys consecutively.
    for (int seat = 0; seat < 4; ++seat) {
        if (key == boundKeyLayout(seat + 1).fire) {
            toggle(seat, SeatHolder::Person);
            return;
        }
        if (key == sf::Keyboard::Num1 + seat || key == sf::Keyboard::Numpad1 + seat) {
            toggle(seat, SeatHolder::Computer);
            return;
        }
    }
    if (!online->leads()) {
        return;
    }
    if (key == sf::Keyboard::Tab) {
        // setMode takes mode and target together, so each key passes the unchanged one along; the
        // target survives a switch to Quick Play and back.
        online->setMode(!lobby.match, lobby.target);
    } else if (key == sf::Keyboard::Add || key == sf::Keyboard::Equal) {
        online->setMode(lobby.match, std::min(lobby.target + 1, mostWins));
    } else if (key == sf::Keyboard::Subtract || key == sf::Keyboard::Hyphen) {
        online->setMode(lobby.match, std::max(lobby.target - 1, 1));
    } else if (key == sf::Keyboard::Enter && !startAsked) {
        // Starts without waiting for the bar. Once start() has returned true, neither Enter nor a
        // full bar asks again until the seats or mode change.
        startAsked = online->start();
    }
}

std::string OnlineLobbyScene::holderText(int seat) const {
    const OnlineLobby& lobby = online->lobby;
    const int machine = lobby.machine[seat];
    // On a server the machines with players are numbered from 1, as the
    // players count them; a host is machine 1 of its own game.
    const bool server = lobby.onServer();
    // This machine is recognised before any numbering. Another machine with index 2 reads "machine
    // 2" on a server and "machine 3" in a hosted game.
    const std::string where = machine == online->self ? "this machine"
                              : machine == 0
                                  ? (server ? "the server" : "the host")
                                  : "machine " + std::to_string(machine + (server ? 0 : 1));
    switch (lobby.holder[seat]) {
    case SeatHolder::Person:
        return machine == online->self ? "You" : "A player on " + where;
    case SeatHolder::Computer:
        return "Computer on " + where;
    case SeatHolder::Empty:
        break;
    }
    return "Free: " + keyLabel(boundKeyLayout(seat + 1).fire) + " to join, " +
           std::to_string(seat + 1) + " for the computer";
}

void OnlineLobbyScene::draw(sf::RenderTarget& target) {
    target.setView(target.getDefaultView());
    const sf::Vector2f size(target.getSize());
    sf::RectangleShape panel(size);
    panel.setFillColor(panelFill);
    target.draw(panel);
    const float centre = size.x / 2;

    if (online->phase == OnlineGame::Phase::Ended) {
        target.draw(line("Online game", titleSize, textColour, centre, size.y * titleY));
        std::string problem = online->problem;
        if (!problem.empty()) {
            // toupper is undefined for negative values, which a plain char may hold, hence the
            // cast to unsigned char first.
            problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        }
        target.draw(line(problem, seatSize, problemColour, centre, size.y * 0.45f));
        target.draw(line(online->mayComeBack() ? "Enter: join again    Escape: back to the menu"
                                               : "Escape: back to the menu",
                         hintSize, hintColour, centre, size.y * hintY));
        return;
    }
    if (online->phase == OnlineGame::Phase::Connecting) {
        target.draw(line("Online game", titleSize, textColour, centre, size.y * titleY));
        target.draw(line("Joining...", seatSize, textColour, centre, size.y * 0.45f));
        target.draw(line("Escape: back to the menu", hintSize, hintColour, centre, size.y * hintY));
        return;
    }
    const OnlineLobby& lobby = online->lobby;
    // Numbered as in holderText: a server's machines by their own index, a host's guests one
    // higher, so the first guest, index 1, is machine 2.
    const std::string title =
        online->isHost() ? "Hosting on port " + std::to_string(online->port())
        : lobby.onServer()
            ? "Room " +
                  (online->roomName().empty() ? std::string(defaultRoomName) : online->roomName()) +
                  ": machine " + std::to_string(online->self)
            : "Joined as machine " + std::to_string(online->self + 1);
    target.draw(line(title, titleSize, textColour, centre, size.y * titleY));
    if (online->portMapping) {
        const PortMapping::Status mapping = online->portMapping->status();
        const sf::Color colour = mapping.state == PortMapping::State::Asking   ? hintColour
                                 : mapping.state == PortMapping::State::Mapped ? routerGoodColour
                                                                               : problemColour;
        // Lines fall at 0.18, 0.22 and 0.26 of the height; a fourth would land on the first seat's
        // row at 0.30.
        float y = routerY;
        for (const std::string& text : portMappingLines(mapping)) {
            target.draw(line(text, hintSize, colour, centre, size.y * y));
            y += routerStep;
        }
    }
    for (int seat = 0; seat < 4; ++seat) {
        // Colours and their names are indexed by player number, one above the seat.
        const std::string text =
            std::string(playerColourNames[seat + 1]) + ":  " + holderText(seat);
        target.draw(line(text, seatSize, playerColour(seat + 1), centre,
                         size.y * (firstSeatY + seatStep * static_cast<float>(seat))));
    }
    target.draw(line(modeText(lobby), seatSize, textColour, centre, size.y * modeY));
    if (online->leads()) {
        // The bar grows rightwards from a fixed left edge: 120 of 240 ticks fill half of its full
        // width, a quarter of the window. The casts keep the division from being done in whole
        // numbers.
        sf::RectangleShape bar(sf::Vector2f(size.x * barWidth * static_cast<float>(countdown) /
                                                static_cast<float>(startTicks),
                                            barHeight * app.uiScale));
        bar.setFillColor(barColour);
        bar.setPosition(centre - size.x * barWidth / 2, size.y * barY);
        target.draw(bar);
        target.draw(line("Tab: Quick Play or Match    + -: round wins    Enter: start now",
                         hintSize, hintColour, centre, size.y * hintY));
    } else {
        // The leader is named by number only on a server that has one; otherwise the line falls
        // back to the host.
        const std::string starter = lobby.onServer() && lobby.leader > 0
                                        ? "Machine " + std::to_string(lobby.leader)
                                        : std::string("The host");
        target.draw(
            line(starter + " starts the game", hintSize, hintColour, centre, size.y * barY));
        target.draw(line("Escape: leave", hintSize, hintColour, centre, size.y * hintY));
    }
}
