#include "net/PortMapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <memory>

#ifdef BRAKMOOR_PORT_MAPPING
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#ifdef _WIN32
#include <winsock2.h>
#endif
#endif

namespace {

// What the router is told the mapping is for, in its list of mappings.
constexpr const char* mappingName = "Brakmoor";
// UPnP's errors for a lease the router cannot keep (it only keeps
// permanent mappings) and for a port already forwarded elsewhere.
constexpr int onlyPermanentLeases = 725;
constexpr int conflictingMapping = 718;

void say(const PortMapping::Status& status) {
    // One string, so that a line from the main thread cannot cut into it.
    std::cerr << ("brakmoor: " + portMappingLine(status) + "\n") << std::flush;
}

} // namespace

std::string checkedIpv4(const std::string& text) {
    int parts = 0;
    std::size_t at = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        int value = 0;
        while (at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9' &&
               digits < 3) {
            value = value * 10 + (text[at + digits] - '0');
            ++digits;
        }
        // No empty part, no leading zero (read as octal by some), none above 255.
        if (digits == 0 || value > 255 || (digits > 1 && text[at] == '0')) {
            return "";
        }
        at += digits;
        ++parts;
        if (parts < 4) {
            if (at >= text.size() || text[at] != '.') {
                return "";
            }
            ++at;
        }
    }
    return at == text.size() ? text : "";
}

bool isPublicIpv4(const std::string& address) {
    if (checkedIpv4(address).empty()) {
        return false;
    }
    std::array<int, 4> part{};
    std::size_t at = 0;
    for (int& value : part) {
        std::size_t used = 0;
        value = std::stoi(address.substr(at), &used);
        at += used + 1;
    }
    const int a = part[0];
    const int b = part[1];
    return !(a == 0 || a == 10 || a == 127 || a >= 224 || // this network, private, loopback,
                                                          // multicast and reserved
             (a == 100 && b >= 64 && b <= 127) ||         // providers' shared space
             (a == 169 && b == 254) ||                    // link-local
             (a == 172 && b >= 16 && b <= 31) ||          // private
             (a == 192 && b == 168));                     // private
}

std::vector<std::string> portMappingLines(const PortMapping::Status& status) {
    const std::string port = std::to_string(status.port);
    const std::string unlessForwarded = "Friends outside this network cannot join unless port " +
                                        port + " (UDP) is forwarded to this machine";
    switch (status.state) {
    case PortMapping::State::Asking:
        return {"Asking the router for port " + port + "..."};
    case PortMapping::State::Mapped:
        return {"Friends type " + status.address + ":" + port};
    case PortMapping::State::MappedBehindAnother:
        return {"The router forwards port " + port + ", but its own address " + status.address +
                    " is private",
                "Friends outside cannot join unless the router in front of it forwards port " +
                    port + " (UDP) too"};
    case PortMapping::State::MappedWithoutAddress:
        return {"The router forwards port " + port + " but did not say its address",
                "Friends type this network's public address and :" + port};
    case PortMapping::State::Refused:
        return {"The router would not forward port " + port +
                    (status.errorCode > 0 ? " (error " + std::to_string(status.errorCode) + ")"
                                          : std::string()),
                unlessForwarded};
    case PortMapping::State::NoRouter:
        return {"No router answered", unlessForwarded};
    case PortMapping::State::Unavailable:
        return {"This build cannot ask the router for a port", unlessForwarded};
    }
    return {};
}

std::string portMappingLine(const PortMapping::Status& status) {
    std::string line;
    for (std::string part : portMappingLines(status)) {
        // Each part starts in lower case, as stderr's lines do.
        if (!part.empty()) {
            part[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
        }
        line += (line.empty() ? "" : ": ") + part;
    }
    return line;
}

PortMapping::PortMapping(std::uint16_t port, std::string descriptionUrl, std::chrono::seconds lease)
    : port(port), descriptionUrl(std::move(descriptionUrl)), lease(lease) {
    current.port = port;
#ifdef BRAKMOOR_PORT_MAPPING
    worker = std::thread([this] { run(); });
#else
    current.state = State::Unavailable;
    say(current);
#endif
}

PortMapping::~PortMapping() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    stopChanged.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

bool PortMapping::canAskRouters() {
#ifdef BRAKMOOR_PORT_MAPPING
    return true;
#else
    return false;
#endif
}

PortMapping::Status PortMapping::status() const {
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

void PortMapping::publish(const Status& now) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = now;
    }
    say(now);
}

bool PortMapping::stopAskedWithin(std::chrono::seconds wait) {
    std::unique_lock<std::mutex> lock(mutex);
    return stopChanged.wait_for(lock, wait, [this] { return stopping; });
}

#ifdef BRAKMOOR_PORT_MAPPING

namespace {

#ifdef _WIN32
// Windows' sockets, started for the worker's own use (Windows counts their
// users), so that they work whoever else stops them.
struct Sockets {
    Sockets() {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Sockets() {
        if (started) {
            WSACleanup();
        }
    }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;
    bool started = false;
};
#endif

// The router's control address and this machine's address on the way to
// it, freed with it.
struct Router {
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    bool urlsSet = false;

    Router() = default;
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;
    ~Router() {
        if (urlsSet) {
            FreeUPNPUrls(&urls);
        }
    }
    bool usable() const {
        return urlsSet && urls.controlURL && urls.controlURL[0] != '\0' &&
               data.first.servicetype[0] != '\0' && !checkedIpv4(lanAddress).empty();
    }
};

bool findRouter(const std::string& descriptionUrl, Router& router) {
    if (!descriptionUrl.empty()) {
        router.urlsSet = UPNP_GetIGDFromUrl(descriptionUrl.c_str(), &router.urls, &router.data,
                                            router.lanAddress, sizeof router.lanAddress) == 1;
        return router.usable();
    }
    // Every kind of answer asked for at once, then one wait: asking for
    // each in turn would wait the whole time for each when nobody answers.
    static const char* const kinds[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                        "urn:schemas-upnp-org:service:WANIPConnection:1",
                                        "urn:schemas-upnp-org:service:WANPPPConnection:1",
                                        "upnp:rootdevice", nullptr};
    int error = 0;
    std::unique_ptr<UPNPDev, void (*)(UPNPDev*)> devices(
        upnpDiscoverDevices(kinds, PortMapping::discoveryMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY,
                            0, 2, &error, 1),
        freeUPNPDevlist);
    if (!devices) {
        return false;
    }
    // 1: a connected gateway, 2: a gateway that says it is not connected,
    // 3: some other UPnP device; the addresses are set for all three.
    const int found = UPNP_GetValidIGD(devices.get(), &router.urls, &router.data, router.lanAddress,
                                       sizeof router.lanAddress);
    router.urlsSet = found >= 1 && found <= 3;
    return (found == 1 || found == 2) && router.usable();
}

// 0 once the router forwards `port`, else its error (negative: no answer
// it could be asked to read). `permanent` tells that it keeps no leases.
int addMapping(const Router& router, std::uint16_t port, std::chrono::seconds lease,
               bool& permanent) {
    const std::string portText = std::to_string(port);
    const std::string leaseText = permanent ? "0" : std::to_string(lease.count());
    int result = UPNP_AddPortMapping(router.urls.controlURL, router.data.first.servicetype,
                                     portText.c_str(), portText.c_str(), router.lanAddress,
                                     mappingName, "UDP", nullptr, leaseText.c_str());
    if (result == onlyPermanentLeases && !permanent) {
        permanent = true;
        result = UPNP_AddPortMapping(router.urls.controlURL, router.data.first.servicetype,
                                     portText.c_str(), portText.c_str(), router.lanAddress,
                                     mappingName, "UDP", nullptr, "0");
    }
    if (result == conflictingMapping) {
        // Already forwarded: fine when to this machine's same port, as a
        // game that ended without removing it leaves it.
        char client[40] = {};
        char clientPort[16] = {};
        char description[96] = {};
        char enabled[8] = {};
        char leaseLeft[24] = {};
        if (UPNP_GetSpecificPortMappingEntry(router.urls.controlURL, router.data.first.servicetype,
                                             portText.c_str(), "UDP", nullptr, client, clientPort,
                                             description, enabled,
                                             leaseLeft) == UPNPCOMMAND_SUCCESS &&
            std::string(client) == router.lanAddress && std::string(clientPort) == portText) {
            result = 0;
        }
    }
    return result;
}

} // namespace

void PortMapping::run() {
#ifdef _WIN32
    const Sockets sockets;
#endif
    Status now;
    now.port = port;
    now.state = State::NoRouter;
    Router router;
    if (!findRouter(descriptionUrl, router)) {
        publish(now);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) {
            return;
        }
    }
    char external[64] = {};
    if (UPNP_GetExternalIPAddress(router.urls.controlURL, router.data.first.servicetype,
                                  external) == UPNPCOMMAND_SUCCESS) {
        external[sizeof external - 1] = '\0';
        now.address = checkedIpv4(external);
    }
    bool permanent = false;
    const int result = addMapping(router, port, lease, permanent);
    if (result != 0) {
        now.state = State::Refused;
        now.errorCode = result > 0 ? result : 0;
        now.address.clear();
        publish(now);
        return;
    }
    now.state = now.address.empty()         ? State::MappedWithoutAddress
                : isPublicIpv4(now.address) ? State::Mapped
                                            : State::MappedBehindAnother;
    publish(now);

    // Renewed halfway through each lease, so it never runs out while the
    // game is hosted.
    const std::chrono::seconds renewal =
        permanent ? std::chrono::hours(24 * 365) : std::max(lease / 2, std::chrono::seconds(1));
    bool renewalFailed = false;
    while (!stopAskedWithin(renewal)) {
        const int renewed = addMapping(router, port, lease, permanent);
        if (renewed != 0 && !renewalFailed) {
            std::cerr << ("brakmoor: the router would not renew the mapping of port " +
                          std::to_string(port) + " (error " + std::to_string(renewed) + ")\n");
        }
        renewalFailed = renewed != 0;
    }
    const std::string portText = std::to_string(port);
    UPNP_DeletePortMapping(router.urls.controlURL, router.data.first.servicetype, portText.c_str(),
                           "UDP", nullptr);
}

#else

void PortMapping::run() {}

#endif
