// The screen where a player says which online game to join: reached from
// More Game Modes → Online, typed into, walked with Up and Down, and left
// for the shared join screen or with a reason under the field.
#include "scenes/JoinScene.h"

#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Loop.h"
#include "app/Settings.h"
#include "net/LanBeacon.h"
#include "net/OnlineGame.h"
#include "scenes/MenuScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Key = sf::Keyboard::Key;
using testing_support::readFile;

class JoinScreen : public SceneFlowTest {
protected:
    static void press(Key key) { dispatchEvent(testing_support::keyPressedEvent(key)); }
    static void type(const std::string& text) {
        for (const char c : text) {
            dispatchEvent(testing_support::textEnteredEvent(static_cast<unsigned char>(c)));
        }
    }

    // From the main menu: More Game Modes, its last item (Online), then
    // Join a game.
    // `typedAtOnce` is typed while the menu is still sliding away.
    JoinScene* openFromMenu(const std::string& typedAtOnce = "") {
        app.currentScene = std::make_unique<MenuScene>();
        pass(60);
        press(Key::Down);
        pass();
        press(Key::Enter);
        pass(40);
        for (int i = 0; i < 10; ++i) {
            press(Key::Down);
        }
        pass();
        press(Key::Enter);
        auto* menu = current<MenuScene>();
        if (!menu || !menu->submenu || !menu->submenu->submenu) {
            return nullptr;
        }
        EXPECT_EQ(menu->submenu->submenu->menu->title, "Online");
        pass(40);
        press(Key::Down); // "Host a game"
        press(Key::Down); // "Join a game"
        pass();
        press(Key::Enter);
        type(typedAtOnce);
        return until<JoinScene>();
    }

    // A join that fails, counting its calls and what it was asked.
    JoinScene::JoinFunction refusing(std::string why) {
        return [this, why](const NetAddress& address, std::string& error) {
            asked.push_back(toString(address));
            error = why;
            return std::unique_ptr<OnlineGame>();
        };
    }
    std::vector<std::string> asked;
};

} // namespace

TEST_F(JoinScreen, TypingTakesPrintableAsciiUpToTheLimitAndBackspaceDeletes) {
    JoinScene* join = openFromMenu();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->escapeAction, "menu") << "Escape goes back to the menu";
    type("host-1.lan:27");
    dispatchEvent(testing_support::textEnteredEvent(0x00e9)); // not ASCII
    dispatchEvent(testing_support::textEnteredEvent('\t'));
    dispatchEvent(testing_support::textEnteredEvent(0x7f));
    dispatchEvent(testing_support::textEnteredEvent(0x1f600));
    EXPECT_EQ(join->field, "host-1.lan:27");
    press(Key::BackSpace);
    press(Key::BackSpace);
    type("9");
    EXPECT_EQ(join->field, "host-1.lan:9");

    join->field.clear();
    type(std::string(addressTextLimit + 10, 'a'));
    EXPECT_EQ(join->field.size(), addressTextLimit);
    for (std::size_t i = 0; i < addressTextLimit + 3; ++i) {
        press(Key::BackSpace);
    }
    EXPECT_EQ(join->field, "");
}

TEST_F(JoinScreen, TypingWhileTheMenuSlidesAwayReachesTheField) {
    JoinScene* join = openFromMenu("10.0.0.2");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->field, "10.0.0.2");
}

TEST_F(JoinScreen, UpAndDownWalkTheRememberedAddressesIntoTheField) {
    app.joinedAddresses = {"newest", "older:2000", "oldest"};
    JoinScene* join = openFromMenu();
    ASSERT_NE(join, nullptr);
    join->listener.reset(); // nothing heard on the network
    type("typed");
    press(Key::Up);
    EXPECT_EQ(join->selected, -1) << "nothing above the field";
    press(Key::Down);
    EXPECT_EQ(join->field, "newest");
    press(Key::Down);
    press(Key::Down);
    press(Key::Down);
    EXPECT_EQ(join->selected, 2) << "the last row stays chosen";
    EXPECT_EQ(join->field, "oldest");
    press(Key::Up);
    EXPECT_EQ(join->field, "older:2000");
    type("1");
    EXPECT_EQ(join->selected, -1) << "typing goes back to the field, keeping the address";
    EXPECT_EQ(join->field, "older:20001");
}

TEST_F(JoinScreen, ABadAddressOrAFailedJoinIsExplainedAndTheScreenStays) {
    JoinScene* join = openFromMenu();
    ASSERT_NE(join, nullptr);
    join->joinGame = refusing("the host's name is unknown");
    for (const char* bad : {"", "two words", "host:", "host:0", "host:65536", "host:port"}) {
        join->field = bad;
        press(Key::Enter);
        EXPECT_NE(join->problem.find("Not an address"), std::string::npos) << '"' << bad << '"';
    }
    EXPECT_TRUE(asked.empty()) << "a refused address is never tried";

    join->field.clear();
    type("nowhere.example:4000");
    EXPECT_TRUE(join->problem.empty()) << "typing clears the reason";
    press(Key::Enter);
    EXPECT_EQ(asked, (std::vector<std::string>{"nowhere.example:4000"}));
    EXPECT_EQ(join->problem, "the host's name is unknown");
    pass(5);
    EXPECT_EQ(current<JoinScene>(), join) << "the screen stays";
    EXPECT_TRUE(app.joinedAddresses.empty()) << "only a joined address is remembered";
}

TEST_F(JoinScreen, AJoinedAddressIsRememberedFirstAndTheLobbyFollows) {
    app.joinedAddresses = {"a", "127.0.0.1", "b", "c", "d"};
    JoinScene* join = openFromMenu();
    ASSERT_NE(join, nullptr);
    NetAddress joined;
    join->joinGame = [&joined](const NetAddress& address, std::string& error) {
        joined = address;
        return OnlineGame::join(address, gameVersion(), error);
    };
    type("127.0.0.1:27272");
    press(Key::Enter);
    EXPECT_EQ(joined.host, "127.0.0.1");
    EXPECT_EQ(joined.port, defaultPort);
    EXPECT_EQ(app.joinedAddresses, (std::vector<std::string>{"127.0.0.1", "a", "b", "c", "d"}))
        << "the default port is not written, and the address is listed once";
    EXPECT_NE(readFile(settingsFileName).find("\njoin1 127.0.0.1\n"), std::string::npos)
        << "saved at once";
    pass();
    EXPECT_NE(current<Transition>(), nullptr) << "on to the shared join screen, revealed";
}

// Games heard on the network follow the remembered addresses; choosing one
// and pressing Enter joins it at the address it came from.
TEST_F(JoinScreen, AGameHeardOnTheNetworkIsChosenAndJoined) {
    // Joined before too: the game's own row stays the one chosen.
    app.joinedAddresses = {"remembered", "127.0.0.1:31002"};
    JoinScene* join = openFromMenu();
    ASSERT_NE(join, nullptr);
    join->joinGame = refusing("no answer");
    join->listener = std::make_unique<LanListener>(0);
    ASSERT_TRUE(join->listener->listening());
    LanAnnouncer announcer(31002, {}, join->listener->port());
    announcer.alsoSendTo("127.0.0.1", join->listener->port());
    announcer.update("den", 3);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (join->rows().size() < 3 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pass();
    }
    std::vector<JoinScene::Row> rows = join->rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].address, "remembered");
    const auto heard = std::find_if(rows.begin() + 2, rows.end(), [](const JoinScene::Row& row) {
        return row.address == "127.0.0.1:31002";
    });
    ASSERT_NE(heard, rows.end());
    EXPECT_EQ(heard->name, "den");
    EXPECT_EQ(heard->players, "3/4");
    EXPECT_FALSE(heard->otherVersion);

    const int heardRow = static_cast<int>(heard - rows.begin());
    for (int row = -1; row < heardRow; ++row) {
        press(Key::Down);
    }
    EXPECT_EQ(join->field, "127.0.0.1:31002");
    pass();
    EXPECT_EQ(join->selected, heardRow) << "the choice holds while the game is heard";
    press(Key::Enter);
    EXPECT_EQ(asked, (std::vector<std::string>{"127.0.0.1:31002"}));
}

// The chosen row carries the menu's highlight bar, and the field its
// lighter edge only while it takes the typing.
TEST_F(JoinScreen, TheChosenRowIsHighlighted) {
    app.joinedAddresses = {"first", "second"};
    JoinScene scene;
    scene.listener.reset();
    scene.panelSlide = 0.0f;
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    const auto render = [&] {
        target.clear(sf::Color::Black);
        scene.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    };
    // Left of the text, inside the highlight: rows at 286 and 324 below the
    // top, the bar 2 px below each; the field's edge at 150.
    const unsigned barX = 640 - 400 + 14;
    const sf::Color bar(70, 70, 70);
    const sf::Color typingEdge(150, 150, 150);
    sf::Image image = render();
    EXPECT_EQ(image.getPixel(barX, 290), sf::Color(50, 50, 50)) << "no row chosen";
    EXPECT_EQ(image.getPixel(640, 150), typingEdge);
    scene.keyPressed(Key::Down);
    scene.keyPressed(Key::Down);
    image = render();
    EXPECT_EQ(image.getPixel(barX, 290), sf::Color(50, 50, 50));
    EXPECT_EQ(image.getPixel(barX, 328), bar);
    EXPECT_NE(image.getPixel(640, 150), typingEdge);
}
