#pragma once

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A home router as far as port mapping goes, for tests: a small HTTP server
// on the loopback interface that serves an Internet Gateway Device's
// description and answers the UPnP actions a hosting game sends
// (GetExternalIPAddress, AddPortMapping, DeletePortMapping,
// GetSpecificPortMappingEntry), recording each. Needs enet_initialize().
class FakeRouter {
public:
    struct Behaviour {
        // What it says its external address is: anything, as a router might.
        std::string externalAddress = "203.0.113.7";
        // A UPnP error code AddPortMapping answers with (0: it maps).
        int refuseAdding = 0;
        // Who it says already holds a port (GetSpecificPortMappingEntry);
        // "" for nobody.
        std::string holder;
        // Refuses leases that run out, as some routers do (UPnP error 725).
        bool permanentOnly = false;
        // Describes a UPnP device that is no gateway (no WANIPConnection).
        bool notAGateway = false;
        // Accepts connections and never answers.
        bool silent = false;
    };
    struct Call {
        std::string action;
        std::string port;
        std::string protocol;
        std::string client;
        std::string lease;
    };

    explicit FakeRouter(Behaviour behaviour);
    FakeRouter() : FakeRouter(Behaviour{}) {}
    ~FakeRouter();
    FakeRouter(const FakeRouter&) = delete;
    FakeRouter& operator=(const FakeRouter&) = delete;

    // Where its device description is: what a game is pointed at.
    std::string descriptionUrl() const;
    std::vector<Call> calls() const;
    // The calls of one action so far.
    std::vector<Call> callsOf(const std::string& action) const;
    // Waits until `count` calls of `action` came, for at most `limit`.
    bool waitForCalls(const std::string& action, std::size_t count,
                      std::chrono::milliseconds limit) const;
    // Told of every call as it comes (set before the first request).
    std::function<void(const Call&)> onCall;

private:
    void serve();
    void answer(ENetSocket client);
    std::string respond(const std::string& request);

    const Behaviour behaviour;
    ENetSocket listener;
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    mutable std::condition_variable called;
    std::vector<Call> record;
    // The silent router's open connections, closed when it goes.
    std::vector<ENetSocket> held;
    std::thread thread;
};
