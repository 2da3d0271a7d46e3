// The ways into an online game that the menu and the command line share:
// hosting, and joining an address given at once.
#include "scenes/OnlineStart.h"

#include "app/AppState.h"
#include "app/Loop.h"
#include "net/OnlineGame.h"
#include "net/PortMapping.h"
#include "scenes/JoinScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MessageScene.h"
#include "scenes/OnlineLobbyScene.h"
#include "scenes/Transition.h"

#include "support/FakeRouter.h"
#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Calls hostOnlineGame and joinOnlineGame and checks the scene each hands back: a MessageScene or
// JoinScene when the start fails, a Transition when it goes ahead. Some tests only inspect that
// scene; others move it into app.currentScene and drive it with key events and passes of the loop.
// HeldPort and ScopedVariable arrange the surroundings and undo them in their destructors, so
// their scope decides how long a port stays taken or a variable set. The hosting tests initialise
// ENet before anything opens a socket.
class OnlineStart : public SceneFlowTest {};

// A UDP port held by a plain socket, as another program would hold it.
class HeldPort {
public:
    HeldPort() : socket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)) {
        // A zeroed address means any interface and port 0, so the system picks a free port and the
        // test needs no fixed number.
        ENetAddress any{};
        enet_socket_bind(socket, &any);
        ENetAddress bound{};
        enet_socket_get_address(socket, &bound);
        // Stays 0 if the socket could not be bound or queried, which the test checks before it
        // uses the port.
        port = bound.port;
    }
    ~HeldPort() { enet_socket_destroy(socket); }
    ENetSocket socket;
    std::uint16_t port = 0;
};

// An environment variable set for one test.
class ScopedVariable {
public:
    // Keeps the pointer, not a copy, so the name must outlive this object.
    ScopedVariable(const char* name, const std::string& value) : name(name) {
#ifdef _WIN32
        _putenv_s(name, value.c_str());
#else
        setenv(name, value.c_str(), 1);
#endif
    }
    ~ScopedVariable() {
#ifdef _WIN32
        // On Windows an empty value removes the variable.
        _putenv_s(name, "");
#else
        unsetenv(name);
#endif
    }

private:
    const char* name;
};

} // namespace

TEST_F(OnlineStart, HostingOnATakenPortSaysWhyAndLeadsBackToTheMenu) {
    ASSERT_EQ(enet_initialize(), 0);
    HeldPort held;
    ASSERT_NE(held.port, 0);
    std::unique_ptr<Scene> scene = hostOnlineGame(held.port);
    auto* message = dynamic_cast<MessageScene*>(scene.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->heading, "Cannot host a game");
    EXPECT_FALSE(message->line.empty());
    EXPECT_EQ(message->line.find('\n'), std::string::npos) << "one line";

    app.currentScene = std::move(scene);
    pass(5);
    dispatchEvent(testing_support::keyPressedEvent(sf::Keyboard::Enter));
    pass();
    EXPECT_NE(current<MenuScene>(), nullptr);
}

TEST_F(OnlineStart, HostingOnAFreePortRevealsTheSharedJoinScreen) {
    ASSERT_EQ(enet_initialize(), 0);
    FakeRouter router;
    // Declared after the router, so the variable is removed before the router it points to is
    // destroyed.
    ScopedVariable url(routerUrlVariable, router.descriptionUrl());
    std::unique_ptr<Scene> scene = hostOnlineGame(0);
    EXPECT_NE(dynamic_cast<Transition*>(scene.get()), nullptr);
}

TEST_F(OnlineStart, HostingAsksTheRouterForItsPortUntilHostingEnds) {
    using namespace std::chrono_literals;
    if (!PortMapping::canAskRouters()) {
        GTEST_SKIP() << "built without port mapping (BRAKMOOR_PORT_MAPPING=OFF)";
    }
    ASSERT_EQ(enet_initialize(), 0);
    FakeRouter router;
    ScopedVariable url(routerUrlVariable, router.descriptionUrl());
    app.currentScene = hostOnlineGame(0);
    auto* lobby = until<OnlineLobbyScene>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->online->portMapping, nullptr);
    ASSERT_TRUE(router.waitForCalls("AddPortMapping", 1, 30s));
    const std::vector<FakeRouter::Call> added = router.callsOf("AddPortMapping");
    // Hosting was asked for on port 0, so the expected number comes from the running game.
    EXPECT_EQ(added[0].port, std::to_string(lobby->online->port()));
    pass(5);
    EXPECT_TRUE(router.callsOf("DeletePortMapping").empty()) << "given back while hosting";

    // Escape: back to the menu, and the game hosted no more.
    dispatchEvent(testing_support::keyPressedEvent(sf::Keyboard::Escape));
    ASSERT_NE(until<MenuScene>(), nullptr);
    pass();
    const std::vector<FakeRouter::Call> deleted = router.callsOf("DeletePortMapping");
    ASSERT_EQ(deleted.size(), 1u);
    // Compared with the recorded call, since the lobby may be gone once the menu is current.
    EXPECT_EQ(deleted[0].port, added[0].port);
}

TEST_F(OnlineStart, AnAddressThatCannotBeJoinedWaitsInTheJoinScreen) {
    std::unique_ptr<Scene> scene = joinOnlineGame("no such:host");
    auto* join = dynamic_cast<JoinScene*>(scene.get());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->field, "no such:host");
    EXPECT_NE(join->problem.find("Not an address"), std::string::npos);

    // Replacing the scene destroys the JoinScene, so `join` must not be used from here on.
    scene = joinOnlineGame("127.0.0.1:9");
    EXPECT_NE(dynamic_cast<Transition*>(scene.get()), nullptr);
    // Exactly one entry: the address refused above was not remembered.
    EXPECT_EQ(app.joinedAddresses, (std::vector<std::string>{"127.0.0.1:9"}));
}
