#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"
#include "net/OnlineMessages.h"

#include <cstdint>
#include <memory>
#include <string>

class LanAnnouncer;
class Match;
class OnlineGame;

// Round `index` of an online game, and after it the next, or the match's
// end once `match` (null for Quick Play) is won.
std::unique_ptr<Scene> onlineRound(std::shared_ptr<OnlineGame> online, std::uint32_t index,
                                   std::shared_ptr<Match> match);

// The shared join screen of an online game: every machine's players take
// free seats with their own fire keys, controllers or computer keys; each
// seat shows which machine holds it; the host picks Quick Play or a match
// and starts. Also where a game that ended for this machine (refused, the
// host gone) says why, until Escape.
class OnlineLobbyScene : public Scene {
public:
    explicit OnlineLobbyScene(std::shared_ptr<OnlineGame> online);
    ~OnlineLobbyScene() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    std::string stateName() const override { return "online lobby"; }

    std::shared_ptr<OnlineGame> online;

private:
    // Who holds each seat and the mode, in a few characters (for the state
    // report, and to see a change).
    std::string seatsLine() const;
    std::string holderText(int seat) const;
    // Takes a free seat for `holder`, or gives back or changes one of ours.
    void toggle(int seat, SeatHolder holder);
    // Joins the same game again after the connection dropped mid-game.
    void comeBack();

    ReportedState reported;
    // The host's word on the router, reported apart from the seats.
    ReportedState routerReported;
    // The host tells the local network about its game while seats are free.
    std::unique_ptr<LanAnnouncer> announcer;
    std::string announcedName;
    bool started = false;
    bool portSaid = false;
    int countdown = 0;
    // The leader of a server's room has asked it to start.
    bool startAsked = false;
    std::string lastSeats;
};
