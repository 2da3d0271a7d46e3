// Asking the router to forward the hosted port, against a fake router on the
// loopback interface: what the host is told, what the router is asked, and
// that the mapping goes when hosting does.
#include "net/PortMapping.h"

#include "support/FakeRouter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using State = PortMapping::State;

// The expected texts and router calls below spell this number out, so they must change with it.
constexpr std::uint16_t gamePort = 40000;
// Only ends a hung run: the worker gives up on a silent router after its
// own time-outs (a few seconds).
constexpr auto settleLimit = 30s;

// Tests of this fixture are skipped where the build cannot ask routers. PortMapping does its
// asking on a worker, so a test calls settled() before it looks at a final status or at the calls
// the router received.
class PortMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PortMapping::canAskRouters()) {
            GTEST_SKIP() << "built without port mapping (BRAKMOOR_PORT_MAPPING=OFF)";
        }
        // Some tests open ENet sockets themselves, and on Windows sockets do not work before this
        // call.
        ASSERT_EQ(enet_initialize(), 0);
    }

    // The status once the worker has an answer (still Asking after the
    // limit fails the test).
    static PortMapping::Status settled(const PortMapping& mapping) {
        // A steady clock keeps the limit right even if the system time is changed during the wait.
        const auto deadline = std::chrono::steady_clock::now() + settleLimit;
        while (mapping.status().state == State::Asking &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        // Read once more and kept, so the state that is checked is the same one the caller gets. A
        // time-out marks the test failed but still returns, and the caller's own checks run too.
        const PortMapping::Status status = mapping.status();
        EXPECT_NE(status.state, State::Asking) << "no answer within the limit";
        return status;
    }
};

// Each line, the last one included, ends in a newline, so expected texts must end in one as well.
// No lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

} // namespace

// These two tests work on text alone and do without the fixture, so they also run in builds
// without port mapping.
TEST(PortMappingAddresses, OnlyFourDecimalNumbersUpTo255PassAsAnAddress) {
    for (const char* good : {"203.0.113.7", "0.0.0.0", "255.255.255.255", "10.1.20.200"}) {
        EXPECT_EQ(checkedIpv4(good), good);
    }
    // A good address comes back unchanged and anything else as an empty string. Some of these are
    // read as addresses by more lenient parsers: a leading zero can mean octal, and 0x7f.0.0.1 can
    // mean 127.0.0.1. Spaces and line ends are refused, not trimmed.
    for (const char* bad : {"", "256.1.1.1", "1.2.3", "1.2.3.4.5", "01.2.3.4", "1..3.4", " 1.2.3.4",
                            "1.2.3.4 ", "1.2.3.4;rm -rf /", "1.2.3.-4", "1234.1.1.1", "a.b.c.d",
                            "1.2.3.4\n", "::1", "1.2.3.4/24", "0x7f.0.0.1"}) {
        EXPECT_EQ(checkedIpv4(bad), "") << bad;
    }
}

TEST(PortMappingAddresses, PrivateSharedAndSpecialAddressesAreNotPublic) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"203.0.113.7", true},      {"8.8.8.8", true},          {"172.32.0.1", true},
        {"100.128.0.1", true},      {"223.255.255.254", true},  {"10.0.0.1", false},
        {"172.16.0.1", false},      {"172.31.255.255", false},  {"192.168.1.1", false},
        {"100.64.0.1", false},      {"100.127.255.255", false}, {"127.0.0.1", false},
        {"169.254.1.1", false},     {"0.0.0.0", false},         {"224.0.0.1", false},
        {"255.255.255.255", false}, {"not an address", false},  {"1.2.3.4.5", false},
    };
    for (const auto& [address, isPublic] : cases) {
        EXPECT_EQ(isPublicIpv4(address), isPublic) << address;
    }
}

TEST_F(PortMappingTest, MapsThePortSaysWhereFriendsConnectAndRemovesItWhenDestroyed) {
    FakeRouter router;
    {
        // The inner block ends the mapping while the router still runs, so the router can receive
        // and record the removal.
        PortMapping mapping(gamePort, router.descriptionUrl());
        const PortMapping::Status status = settled(mapping);
        EXPECT_EQ(status.state, State::Mapped);
        EXPECT_EQ(status.address, "203.0.113.7");
        EXPECT_EQ(portMappingLines(status),
                  std::vector<std::string>{"Friends type 203.0.113.7:40000"});

        const std::vector<FakeRouter::Call> added = router.callsOf("AddPortMapping");
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].port, "40000");
        EXPECT_EQ(added[0].protocol, "UDP");
        EXPECT_EQ(added[0].client, "127.0.0.1") << "this machine, as the router sees it";
        // No lease was passed to the constructor, so this is the default one, in seconds.
        EXPECT_EQ(added[0].lease, "3600");
        EXPECT_TRUE(router.callsOf("DeletePortMapping").empty()) << "removed while hosting";
    }
    // Read straight after the block without waiting, so the destructor must not return before the
    // router has had the request.
    const std::vector<FakeRouter::Call> deleted = router.callsOf("DeletePortMapping");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].port, "40000");
    EXPECT_EQ(deleted[0].protocol, "UDP");
    EXPECT_EQ(router.calls().back().action, "DeletePortMapping");
}

TEST_F(PortMappingTest, WhatTheRouterAnswersDecidesWhatTheHostIsTold) {
    struct Case {
        const char* what;
        FakeRouter::Behaviour behaviour;
        State state;
        const char* address;
        int errorCode;
        std::vector<std::string> lines;
        // Whether there is a mapping to remove at the end.
        bool removed;
    };
    const std::string unless = "Friends outside this network cannot join unless port 40000 (UDP) "
                               "is forwarded to this machine";
    FakeRouter::Behaviour conflict;
    conflict.refuseAdding = 718;
    // Copied from conflict, so adding is refused with 718 here too. What differs is the holder the
    // router names: if it is this machine, the port already leads here and the state is Mapped
    // with error 0; if it is another machine or none is named, the state is Refused.
    FakeRouter::Behaviour ours = conflict;
    ours.holder = "127.0.0.1";
    FakeRouter::Behaviour someoneElses = conflict;
    someoneElses.holder = "192.168.1.50";
    FakeRouter::Behaviour notAllowed;
    notAllowed.refuseAdding = 606;
    FakeRouter::Behaviour permanentOnly;
    permanentOnly.permanentOnly = true;
    FakeRouter::Behaviour behindAnother;
    // This lies in the shared range 100.64 to 100.127, so it is not public. The mapping is kept
    // and removed at the end like any other, but the host is told that it is not enough.
    behindAnother.externalAddress = "100.64.12.34";
    const std::vector<Case> cases = {
        {"the port is another machine's",
         someoneElses,
         State::Refused,
         "",
         718,
         {"The router would not forward port 40000 (error 718)", unless},
         false},
        {"the router asks for no reason", conflict, State::Refused, "", 718, {}, false},
        {"the router does not allow it",
         notAllowed,
         State::Refused,
         "",
         606,
         {"The router would not forward port 40000 (error 606)", unless},
         false},
        {"a mapping to this machine left by an earlier game",
         ours,
         State::Mapped,
         "203.0.113.7",
         0,
         {"Friends type 203.0.113.7:40000"},
         true},
        {"a router that keeps only permanent mappings",
         permanentOnly,
         State::Mapped,
         "203.0.113.7",
         0,
         {"Friends type 203.0.113.7:40000"},
         true},
        {"a router behind the provider's",
         behindAnother,
         State::MappedBehindAnother,
         "100.64.12.34",
         0,
         {"The router forwards port 40000, but its own address 100.64.12.34 is private",
          "Friends outside cannot join unless the router in front of it forwards port 40000 "
          "(UDP) too"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new router for each case, so the calls counted at the end belong to that case alone.
        FakeRouter router(c.behaviour);
        {
            PortMapping mapping(gamePort, router.descriptionUrl());
            const PortMapping::Status status = settled(mapping);
            EXPECT_EQ(status.state, c.state);
            EXPECT_EQ(status.address, c.address);
            EXPECT_EQ(status.errorCode, c.errorCode);
            // An empty list means the text is not compared, not that no lines are expected.
            if (!c.lines.empty()) {
                EXPECT_EQ(portMappingLines(status), c.lines);
            }
        }
        // Counted after the mapping is gone. A refused port must bring no removal, because the
        // mapping on the router may be another machine's; one left by an earlier game is removed
        // although this run's request to add it was refused.
        EXPECT_EQ(router.callsOf("DeletePortMapping").size(), c.removed ? 1u : 0u);
    }
}

TEST_F(PortMappingTest, ARouterThatKeepsOnlyPermanentMappingsIsAskedForOne) {
    FakeRouter::Behaviour behaviour;
    behaviour.permanentOnly = true;
    // Declared before the mapping and therefore destroyed after it, so the router is still there
    // for the removal. The tests below that declare a router and a mapping side by side rely on
    // the same order.
    FakeRouter router(behaviour);
    PortMapping mapping(gamePort, router.descriptionUrl());
    EXPECT_EQ(settled(mapping).state, State::Mapped);
    const std::vector<FakeRouter::Call> added = router.callsOf("AddPortMapping");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].lease, "3600");
    // A lease of 0 asks for a mapping without an end. It is tried second, after the router has
    // turned down the limited one.
    EXPECT_EQ(added[1].lease, "0");
}

TEST_F(PortMappingTest, AnExternalAddressThatIsNoAddressIsNeverShown) {
    for (const char* bogus : {"", "999.1.2.3", "1.2.3", "203.0.113.7 x", "../../etc/passwd",
                              "$(reboot)", "0x7f.0.0.1"}) {
        SCOPED_TRACE(bogus);
        FakeRouter::Behaviour behaviour;
        behaviour.externalAddress = bogus;
        FakeRouter router(behaviour);
        PortMapping mapping(gamePort, router.descriptionUrl());
        const PortMapping::Status status = settled(mapping);
        // The port is forwarded all the same, so this is not a failure: the address is left empty
        // and the host is told to find it elsewhere.
        EXPECT_EQ(status.state, State::MappedWithoutAddress);
        EXPECT_EQ(status.address, "");
        // The extra parentheses are needed because the macro would otherwise take the comma
        // between the two strings as the start of another argument.
        EXPECT_EQ(
            portMappingLines(status),
            (std::vector<std::string>{"The router forwards port 40000 but did not say its address",
                                      "Friends type this network's public address and :40000"}));
        // An empty text is found in any string, so for that entry a character that does not occur
        // in the line is searched for instead.
        EXPECT_EQ(portMappingLine(status).find(bogus[0] ? bogus : "\x01"), std::string::npos);
    }
}

TEST_F(PortMappingTest, NobodyAnsweringSaysSoWithinTheTimeOuts) {
    // A port where nothing listens: held bound, so nobody else takes it.
    ENetSocket closed = enet_socket_create(ENET_SOCKET_TYPE_STREAM);
    // The port stays 0, which lets the system pick a free one; enet_socket_get_address below then
    // tells which. The socket is bound but never listens, so connections to it are turned away.
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    ASSERT_EQ(enet_socket_bind(closed, &loopback), 0);
    ENetAddress bound{};
    ASSERT_EQ(enet_socket_get_address(closed, &bound), 0);
    FakeRouter::Behaviour silent;
    silent.silent = true;
    FakeRouter silentRouter(silent);
    FakeRouter::Behaviour notAGateway;
    notAGateway.notAGateway = true;
    FakeRouter mediaServer(notAGateway);

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(bound.port) + "/rootDesc.xml"},
        {"the router never answers", silentRouter.descriptionUrl()},
        {"a UPnP device that is no gateway", mediaServer.descriptionUrl()},
    };
    // Three different failures have to end in the same state and the same text: no connection, a
    // connection without an answer, and an answer from the wrong kind of device.
    for (const auto& [what, url] : cases) {
        SCOPED_TRACE(what);
        PortMapping mapping(gamePort, url);
        const PortMapping::Status status = settled(mapping);
        EXPECT_EQ(status.state, State::NoRouter);
        EXPECT_EQ(joined(portMappingLines(status)),
                  "No router answered\nFriends outside this network cannot join unless port "
                  "40000 (UDP) is forwarded to this machine\n");
    }
    // A device that is no gateway must not even be asked to forward a port.
    EXPECT_TRUE(mediaServer.callsOf("AddPortMapping").empty());
    // Released after the last case, as the first one needs the port to stay taken.
    enet_socket_destroy(closed);
}

TEST_F(PortMappingTest, WhileTheRouterIsAskedTheHostIsToldSo) {
    FakeRouter::Behaviour silent;
    silent.silent = true;
    FakeRouter router(silent);
    PortMapping mapping(gamePort, router.descriptionUrl());
    // The silent router holds the worker for seconds: this is seen first.
    const PortMapping::Status status = mapping.status();
    EXPECT_EQ(status.state, State::Asking);
    EXPECT_EQ(portMappingLines(status),
              std::vector<std::string>{"Asking the router for port 40000..."});
}

TEST_F(PortMappingTest, TheMappingIsRenewedBeforeItsLeaseRunsOut) {
    FakeRouter router;
    // With a lease of 2 seconds a renewal is due after 1, so the first request and two renewals
    // take about 2 seconds, well within the 20 allowed.
    PortMapping mapping(gamePort, router.descriptionUrl(), std::chrono::seconds(2));
    EXPECT_EQ(settled(mapping).state, State::Mapped);
    ASSERT_TRUE(router.waitForCalls("AddPortMapping", 3, 20s)) << "renewed every second";
    for (const FakeRouter::Call& call : router.callsOf("AddPortMapping")) {
        EXPECT_EQ(call.lease, "2");
        EXPECT_EQ(call.port, "40000");
    }
    // A renewal adds the mapping again without removing it first, so the port stays forwarded
    // throughout.
    EXPECT_TRUE(router.callsOf("DeletePortMapping").empty());
}
