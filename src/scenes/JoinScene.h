#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"
#include "net/LanBeacon.h"
#include "net/NetLink.h"
#include "net/OnlineGame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where a player says which online game to join: a field for
// "host[:port][/room]", the addresses joined last (most recent first) and
// the games heard on the local network. Up and Down walk the lists and put
// the chosen address in the field, Enter joins what the field holds (Tab:
// to play or only to watch), Escape goes back to the menu.
class JoinScene : public Scene {
public:
    using JoinFunction =
        std::function<std::unique_ptr<OnlineGame>(const NetAddress&, std::string& error)>;

    // `address` fills the field to start with.
    explicit JoinScene(std::string address = "");
    ~JoinScene() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void textEntered(std::uint32_t codepoint) override;
    void controllerPressed(int player, PadInput input) override;
    std::string stateName() const override { return "join"; }

    // Joins the address in the field: on to the shared join screen, or the
    // reason under the field.
    void join();
    // Joins `text` with `joinGame`: the shared join screen, revealed, with
    // the address remembered; or null and why in `problem` (also one line
    // on stderr when the address was good but joining failed).
    static std::unique_ptr<Scene> joinAddress(const std::string& text, const JoinFunction& joinGame,
                                              std::string& problem);

    // A row of the lists: what it shows and the address it puts in the field.
    struct Row {
        std::string address;
        // For a game heard on the network; empty for a remembered address.
        std::string name;
        std::string players;
        bool otherVersion = false;
    };
    // The remembered addresses, then the games heard.
    std::vector<Row> rows() const;
    int rememberedRows() const;

    std::string field;
    // -1 is the field; 0 on are the rows.
    int selected = -1;
    // Why the last Enter did not join, shown under the field.
    std::string problem;
    // How joining is done; tests put their own.
    JoinFunction joinGame;
    // To play or only to watch (Tab switches).
    JoinAs as;
    // Hears the games on the local network; null when the port is taken.
    std::unique_ptr<LanListener> listener;
    // Panel offset in window heights; 1 is just below the window.
    float panelSlide = 1.0f;

private:
    void select(int row);
    ReportedState reported;
    int ticks = 0;
};
