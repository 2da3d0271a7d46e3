/*
 * Keeps one text field as the only thing that is ever joined: typing edits it, choosing a list row
 * overwrites it, and Enter or a controller's fire button submits it. Each tick polls the network
 * listener and then finds the selected row again by its address, because the rows are rebuilt on
 * every call and their indices shift. Joining parses the text, calls the join function and wraps
 * the game in its lobby scene, while a refusal comes back as text drawn under the field. Drawing
 * measures every height from the sliding panel's top, so the whole page moves as one.
 */
#include "scenes/JoinScene.h"

#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "net/OnlineGame.h"
#include "scenes/OnlineLobbyScene.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <iostream>

namespace {

// The look of a submenu: a tall panel rising from below, wide enough for
// an address and a game's line.
const int panelWidth = 800;
// The panel is drawn this far past the window's top and bottom, so once it has settled its
// horizontal outlines lie out of sight and only the side edges show.
const float panelOverhang = 10.0f;
const float panelOutline = 10.0f;
const sf::Color panelFill(50, 50, 50);
const sf::Color panelEdge(30, 30, 30);
const sf::Color fieldFill(30, 30, 30);
const sf::Color fieldEdge(70, 70, 70);
const sf::Color fieldEdgeTyping(150, 150, 150);
const sf::Color highlightFill(70, 70, 70);
const sf::Color quietText(150, 150, 150);
const sf::Color problemText(255, 120, 120);
// Applied once per tick, so the panel slows as it arrives: about 0.28 of the window height is left
// after 10 ticks and 0.01 after 36.
const float slideDecay = 0.88f;

const unsigned titleSize = 96;
const unsigned headingSize = 28;
const unsigned fieldTextSize = 40;
const unsigned rowTextSize = 32;
const unsigned problemSize = 26;
const unsigned hintSize = 24;
const float margin = 24.0f;

// Heights below the panel's top.
const float addressHeadingTop = 108.0f;
const float fieldTop = 152.0f;
const float fieldHeight = 56.0f;
const float fieldTextDrop = 2.0f;
const float fieldEdgeWidth = 3.0f;
const float problemTop = 214.0f;
const float rememberedHeadingTop = 252.0f;
const float headingToRows = 34.0f;
const float sectionGap = 12.0f;
const float rowHeight = 38.0f;
const float highlightInset = 10.0f;
const float highlightDrop = 2.0f;
const float hintRise = 50.0f;

// Columns of a game's row.
const float nameRoom = 330.0f;
const float playersColumn = 380.0f;
const float addressColumn = 470.0f;
const float addressRoom = 310.0f;

// The caret shows half of each second.
const int caretPeriod = 60;

// joinAddress appends the default port's number, so the message follows that constant.
const char* const badAddress = "Not an address: a name or number, then :port if not ";

// Narrows `text` to `room` when it is wider.
void fit(sf::Text& text, float room) {
    // Local bounds ignore the scale, so this is the natural width. A text 660 wide in a room of
    // 330 gets scale 0.5 across and keeps its height.
    const float width = text.getLocalBounds().width;
    if (width > room) {
        text.setScale(room / width, 1.0f);
    }
}

// Leaves the default port out: host "alpha" with room "den" gives "alpha/den", and "alpha" alone
// without a room. Remembered and heard addresses both pass through here, so the same game is
// spelled alike in both lists and can be matched as plain text.
std::string rememberedForm(const NetAddress& address) {
    return address.port == defaultPort
               ? address.host + (address.room.empty() ? "" : "/" + address.room)
               : toString(address);
}

} // namespace

JoinScene::JoinScene(std::string address)
    : field(std::move(address)), joinGame([this](const NetAddress& to, std::string& error) {
          // `as` is read when the function is called, not when it is made, so a Tab pressed just
          // before Enter counts.
          return OnlineGame::join(to, gameVersion(), error, as);
      }),
      listener(std::make_unique<LanListener>()) {
    escapeAction = "menu";
    // Holds a starting address to the same limit as typed text by cutting its end.
    if (field.size() > addressTextLimit) {
        field.resize(addressTextLimit);
    }
    // From here on a null listener means "cannot hear games": rows() lists none, update() skips
    // polling and draw() says so.
    if (!listener->listening()) {
        listener.reset();
    }
}

JoinScene::~JoinScene() = default;

// Also the index of the first network row. It is an int because it is mixed with `selected`, which
// can be -1.
int JoinScene::rememberedRows() const {
    return static_cast<int>(std::min(app.joinedAddresses.size(), rememberedAddressCount));
}

// Remembered addresses must come first: select(), update() and draw() tell the two kinds apart
// only by comparing an index with rememberedRows().
std::vector<JoinScene::Row> JoinScene::rows() const {
    std::vector<Row> list;
    for (int i = 0; i < rememberedRows(); ++i) {
        list.push_back({app.joinedAddresses[i], "", "", false});
    }
    if (listener) {
        for (const LanGame& game : listener->games()) {
            // A game of another version stays in the list and can be chosen, but its version
            // stands where the player count would be: "v" and the version instead of "2/4".
            const bool other = game.announcement.version != gameVersion();
            list.push_back({rememberedForm(game.address()), game.announcement.name,
                            other ? "v" + game.announcement.version
                                  : std::to_string(game.announcement.players) + "/4",
                            other});
        }
    }
    return list;
}

void JoinScene::select(int row) {
    const std::vector<Row> list = rows();
    // Stops at both ends instead of wrapping: with 3 rows, Down from row 2 asks for 3 and stays at
    // 2. With no rows both limits are -1, so the field stays selected.
    selected = std::clamp(row, -1, static_cast<int>(list.size()) - 1);
    // Going back up to the field keeps the last chosen address in it, ready to be edited.
    if (selected >= 0) {
        field = list[selected].address;
        problem.clear();
    }
}

void JoinScene::update() {
    ++ticks;
    panelSlide *= slideDecay;
    if (listener) {
        // Polled before rows() is called, so the list and the selection check below use this
        // tick's games.
        listener->poll();
    }
    // Games come and go: the selection follows the address in the field,
    // and goes back to the field when its game has gone quiet.
    const std::vector<Row> list = rows();
    // The range is tested first because the list may have shrunk since the last tick. With rows 0
    // to 3 and row 3 chosen, losing row 2 leaves no row 3; the search below then finds the same
    // address at row 2.
    const bool stillThere = selected >= 0 && selected < static_cast<int>(list.size()) &&
                            list[selected].address == field;
    if (selected >= 0 && !stillThere) {
        const auto row = std::find_if(list.begin(), list.end(),
                                      [this](const Row& each) { return each.address == field; });
        selected = row == list.end() ? -1 : static_cast<int>(row - list.begin());
    }
    std::string state = "join address";
    // Rows are reported from 1 within their own list: with two remembered addresses, `selected` 2
    // is "join network 1".
    if (selected >= 0) {
        state = selected < rememberedRows()
                    ? "join remembered " + std::to_string(selected + 1)
                    : "join network " + std::to_string(selected - rememberedRows() + 1);
    }
    if (listener) {
        state += ", " + std::to_string(listener->games().size()) + " heard";
    }
    reported.set(problem.empty() ? state : state + ", refused: " + problem);
}

void JoinScene::textEntered(std::uint32_t codepoint) {
    // Addresses are plain ASCII; control characters come with keys of
    // their own (Backspace, Enter), handled as keys.
    if (codepoint < 0x20 || codepoint > 0x7e || field.size() >= addressTextLimit) {
        return;
    }
    // The range check above guarantees that the codepoint fits a char.
    field += static_cast<char>(codepoint);
    // Typed text belongs to no row. At -1 update() leaves the selection alone, even if the text
    // happens to equal a row's address.
    selected = -1;
    problem.clear();
}

void JoinScene::keyPressed(sf::Keyboard::Key key) {
    switch (key) {
    case sf::Keyboard::BackSpace:
        // pop_back on an empty string is undefined, hence the test; the selection and the message
        // are cleared either way.
        if (!field.empty()) {
            field.pop_back();
        }
        selected = -1;
        problem.clear();
        break;
    case sf::Keyboard::Up:
        select(selected - 1);
        break;
    case sf::Keyboard::Down:
        select(selected + 1);
        break;
    case sf::Keyboard::Enter:
        join();
        break;
    case sf::Keyboard::Tab:
        // Only flips the flag: the address, the selection and any message stay, and the next join
        // uses the new choice.
        as.watch = !as.watch;
        playSound("menu/round_switch");
        break;
    default:
        break;
    }
}

// Any player's controller works here. It can choose a row and join, but not type or switch between
// playing and watching.
void JoinScene::controllerPressed(int, PadInput input) {
    if (input == PadInput::Up) {
        select(selected - 1);
    } else if (input == PadInput::Down) {
        select(selected + 1);
    } else if (input == PadInput::Fire) {
        join();
    }
}

std::unique_ptr<Scene> JoinScene::joinAddress(const std::string& text, const JoinFunction& joinGame,
                                              std::string& problem) {
    // Text that does not parse ends here, so joinGame is only ever given a parsed address.
    const std::optional<NetAddress> address = parseNetAddress(text);
    if (!address) {
        problem = badAddress + std::to_string(defaultPort);
        return nullptr;
    }
    std::string error;
    std::unique_ptr<OnlineGame> game = joinGame(*address, error);
    if (!game) {
        // A join function may fail without giving a reason; the player then still gets a message
        // naming the address.
        problem = error.empty() ? "Cannot join " + toString(*address) : error;
        std::cerr << "brakmoor: cannot join " << toString(*address) << ": " << problem << std::endl;
        return nullptr;
    }
    // Reached only after a successful join, so mistyped or refused addresses do not enter the
    // list.
    rememberJoinedAddress(rememberedForm(*address));
    return std::make_unique<Transition>(std::make_unique<OnlineLobbyScene>(std::move(game)));
}

void JoinScene::join() {
    // On failure `problem` is filled in and the scene stays, with the field as it was, so the
    // address can be corrected and tried again.
    std::unique_ptr<Scene> lobby = joinAddress(field, joinGame, problem);
    if (!lobby) {
        playSound("menu/deactivate");
        return;
    }
    playSound("menu/activate");
    changeScene(std::move(lobby));
}

void JoinScene::draw(sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());
    // Cut to a whole pixel: a window 1365 wide gives 682 - 400 = 282.
    const float x0 = static_cast<float>(static_cast<int>(size.x / 2) - panelWidth / 2);
    const float top = size.y * panelSlide;
    const sf::Font& font = Resources::getFont("clean");

    sf::RectangleShape panel({static_cast<float>(panelWidth), size.y + 2 * panelOverhang});
    panel.setPosition(x0, top - panelOverhang);
    panel.setFillColor(panelFill);
    panel.setOutlineThickness(panelOutline);
    panel.setOutlineColor(panelEdge);
    target.draw(panel);

    sf::Text title(as.watch ? "Watch a game" : "Join a game", font, titleSize);
    title.setOrigin(title.getLocalBounds().width / 2, 0);
    title.setPosition(size.x / 2, top);
    target.draw(title);

    const auto heading = [&](const std::string& words, float y) {
        sf::Text text(words, font, headingSize);
        text.setFillColor(quietText);
        text.setPosition(x0 + margin, top + y);
        target.draw(text);
    };

    heading("Address (host, host:port, or a server's host/room)", addressHeadingTop);
    sf::RectangleShape box({panelWidth - 2 * (margin - fieldEdgeWidth), fieldHeight});
    box.setPosition(x0 + margin - fieldEdgeWidth, top + fieldTop);
    box.setFillColor(fieldFill);
    box.setOutlineThickness(fieldEdgeWidth);
    box.setOutlineColor(selected < 0 ? fieldEdgeTyping : fieldEdge);
    target.draw(box);
    // A long address shows its end, where the typing is.
    const float fieldRoom = panelWidth - 4 * margin;
    std::string shown = field;
    const bool caret = selected < 0 && ticks % caretPeriod < caretPeriod / 2;
    sf::Text typed(shown + (caret ? "_" : ""), font, fieldTextSize);
    // Drops characters from the front of a copy, so `field` keeps the full address: "abcdef" is
    // tried as "...bcdef", then "...cdef". The empty test ends the loop even if the dots alone are
    // too wide.
    while (typed.getLocalBounds().width > fieldRoom && !shown.empty()) {
        shown.erase(0, 1);
        typed.setString("..." + shown + (caret ? "_" : ""));
    }
    typed.setPosition(x0 + margin + margin / 2, top + fieldTop + fieldTextDrop);
    target.draw(typed);

    if (!problem.empty()) {
        sf::Text line(problem, font, problemSize);
        line.setFillColor(problemText);
        fit(line, panelWidth - 2 * margin);
        line.setPosition(x0 + margin, top + problemTop);
        target.draw(line);
    }

    // `selected` is only compared with indices below, never used as one, so a list that differs
    // from the last tick's cannot be read out of range.
    const std::vector<Row> list = rows();
    const int remembered = rememberedRows();
    const auto highlight = [&](float y) {
        sf::RectangleShape bar({panelWidth - 2 * highlightInset, rowHeight});
        bar.setPosition(x0 + highlightInset, y + highlightDrop);
        bar.setFillColor(highlightFill);
        target.draw(bar);
    };
    const auto quietLine = [&](const std::string& words, float y) {
        sf::Text text(words, font, rowTextSize);
        text.setFillColor(quietText);
        text.setPosition(x0 + margin, y);
        target.draw(text);
    };

    heading("Joined before", rememberedHeadingTop);
    float y = top + rememberedHeadingTop + headingToRows;
    if (remembered == 0) {
        quietLine("None yet", y);
        // The placeholder takes up one row, so the section below starts where it would with one
        // remembered address.
        y += rowHeight;
    }
    for (int i = 0; i < remembered; ++i, y += rowHeight) {
        if (i == selected) {
            // Drawn before the row's text, which would otherwise be covered.
            highlight(y);
        }
        sf::Text text(list[i].address, font, rowTextSize);
        fit(text, panelWidth - 2 * margin);
        text.setPosition(x0 + margin, y);
        target.draw(text);
    }

    y += sectionGap;
    // `y` already includes `top`, which heading() adds itself.
    heading("On this network", y - top);
    y += headingToRows;
    // Slides with the panel, so the number of rows that fit is the same throughout the slide. In a
    // window 768 high with two remembered addresses, 310 remain below the heading: 8 rows of 38.
    const float bottom = top + size.y - hintRise;
    const int networkRows = static_cast<int>(list.size()) - remembered;
    if (networkRows == 0) {
        quietLine(listener ? "Looking for games..."
                           : "Cannot listen on port " + std::to_string(discoveryPort),
                  y);
    }
    // The rows that fit, scrolled to keep the chosen one in sight.
    const int fitting = std::max(1, static_cast<int>((bottom - y) / rowHeight));
    // Negative while the field or a remembered address is selected, which leaves the list
    // unscrolled. With 8 rows fitting and `chosen` 10, `first` is 3 and rows 3 to 10 show.
    const int chosen = selected - remembered;
    const int first = std::max(0, chosen - fitting + 1);
    for (int i = first; i < networkRows && i < first + fitting; ++i, y += rowHeight) {
        const Row& row = list[remembered + i];
        if (remembered + i == selected) {
            highlight(y);
        }
        const sf::Color colour = row.otherVersion ? quietText : sf::Color::White;
        // Each column is narrowed on its own, so a long name cannot run into the player count.
        const auto cell = [&](const std::string& words, float x, float room) {
            sf::Text text(words, font, rowTextSize);
            text.setFillColor(colour);
            fit(text, room);
            text.setPosition(x0 + x, y);
            target.draw(text);
        };
        cell(row.name, margin, nameRoom);
        cell(row.players, playersColumn, addressColumn - playersColumn - margin / 2);
        cell(row.address, addressColumn, addressRoom);
    }

    sf::Text hint(std::string("Type an address, or Up / Down to choose.  Enter: ") +
                      (as.watch ? "watch" : "join") + ".  Tab: " + (as.watch ? "play" : "watch") +
                      " instead.  Escape: menu",
                  font, hintSize);
    hint.setFillColor(quietText);
    fit(hint, panelWidth - 2 * margin);
    // Origin and local bounds are both unscaled, so the hint stays centred after fit() has
    // narrowed it.
    hint.setOrigin(hint.getLocalBounds().width / 2, 0);
    hint.setPosition(size.x / 2, bottom + hintRise / 4);
    target.draw(hint);
}
