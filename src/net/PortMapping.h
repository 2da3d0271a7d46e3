#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A game hosted behind a home router can only be joined from outside once
// the router forwards its UDP port. A host asks the router to do so with
// UPnP: on a worker thread, since finding the router takes up to two
// seconds and no frame may wait for that. The mapping is leased and renewed
// while hosting goes on, and removed when this is destroyed, so a game that
// dies without removing it leaves the port open for one lease at most.
class PortMapping {
public:
    enum class State {
        // The worker is still looking for the router or asking it.
        Asking,
        // The router forwards the port and said a public address.
        Mapped,
        // The router forwards the port, but its own address is private (a
        // second router or the provider's sits in front of it).
        MappedBehindAnother,
        // The router forwards the port but gave no usable address.
        MappedWithoutAddress,
        // A router answered but would not forward the port.
        Refused,
        // No router answered.
        NoRouter,
        // This build cannot ask routers.
        Unavailable,
    };

    struct Status {
        State state = State::Asking;
        std::uint16_t port = 0;
        // The router's external address, only ever a checked dotted IPv4
        // address (empty when it gave none that passed).
        std::string address;
        // The router's UPnP error code when it refused (0: none given).
        int errorCode = 0;
    };

    static constexpr std::chrono::seconds defaultLease{3600};
    // How long the search for a router on the local network waits for answers.
    static constexpr int discoveryMs = 2000;

    // Asks for UDP `port` on this machine. With `descriptionUrl` the router
    // is asked there (its device description) instead of being searched for
    // on the local network.
    explicit PortMapping(std::uint16_t port, std::string descriptionUrl = {},
                         std::chrono::seconds lease = defaultLease);
    // Removes the mapping, waiting at most for the router's time-outs.
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    Status status() const;
    // Whether this build can ask routers at all (else every mapping is
    // Unavailable at once).
    static bool canAskRouters();

private:
    void run();
    // Whether stopping was asked within `wait` (the worker's pause).
    bool stopAskedWithin(std::chrono::seconds wait);
    void publish(const Status& now);

    const std::uint16_t port;
    const std::string descriptionUrl;
    const std::chrono::seconds lease;
    mutable std::mutex mutex;
    std::condition_variable stopChanged;
    bool stopping = false;
    Status current;
    // Last, so that it starts once everything it reads is there.
    std::thread worker;
};

// The router's word for its external address, kept only when it is four
// decimal numbers 0 to 255 with dots between ("203.0.113.7"); anything else
// gives "".
std::string checkedIpv4(const std::string& text);
// Whether a checked address is one the wider Internet can reach (not a
// private, shared, loopback, link-local, multicast or reserved one).
bool isPublicIpv4(const std::string& address);

// What the host's join screen says about the port, one or two lines: where
// friends connect, or that they cannot from outside and why.
std::vector<std::string> portMappingLines(const PortMapping::Status& status);
// The same as one line in lower case, for stderr ("friends type ...").
std::string portMappingLine(const PortMapping::Status& status);
