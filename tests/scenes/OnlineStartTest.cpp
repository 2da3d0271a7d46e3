// The ways into an online game that the menu and the command line share:
// hosting, and joining an address given at once.
#include "scenes/OnlineStart.h"

#include "app/AppState.h"
#include "app/Loop.h"
#include "scenes/JoinScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MessageScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

namespace {

class OnlineStart : public SceneFlowTest {};

// A UDP port held by a plain socket, as another program would hold it.
class HeldPort {
public:
    // Binding to a zeroed address lets the system pick a free port, which is then read back. If
    // that fails, port stays 0, and the test checks for this before using it.
    HeldPort() : socket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)) {
        ENetAddress any{};
        enet_socket_bind(socket, &any);
        ENetAddress bound{};
        enet_socket_get_address(socket, &bound);
        port = bound.port;
    }
    ~HeldPort() { enet_socket_destroy(socket); }
    ENetSocket socket;
    std::uint16_t port = 0;
};

} // namespace

TEST_F(OnlineStart, HostingOnATakenPortSaysWhyAndLeadsBackToTheMenu) {
    // ENet has to be started before HeldPort creates its socket. The held port must then outlive
    // the call to hostOnlineGame, or the port would be free again.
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
    // Port 0 leaves the choice to the system, so the test cannot clash with a port in use.
    std::unique_ptr<Scene> scene = hostOnlineGame(0);
    EXPECT_NE(dynamic_cast<Transition*>(scene.get()), nullptr);
}

TEST_F(OnlineStart, AnAddressThatCannotBeJoinedWaitsInTheJoinScreen) {
    std::unique_ptr<Scene> scene = joinOnlineGame("no such:host");
    auto* join = dynamic_cast<JoinScene*>(scene.get());
    ASSERT_NE(join, nullptr);
    // The text is kept as typed, beside the reason it was refused.
    EXPECT_EQ(join->field, "no such:host");
    EXPECT_NE(join->problem.find("Not an address"), std::string::npos);

    scene = joinOnlineGame("127.0.0.1:9");
    EXPECT_NE(dynamic_cast<Transition*>(scene.get()), nullptr);
    // Holds just the second address: the refused one was not remembered, while this one is listed
    // without waiting for a host to answer.
    EXPECT_EQ(app.joinedAddresses, (std::vector<std::string>{"127.0.0.1:9"}));
}
