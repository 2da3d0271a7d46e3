/*
 * A background thread accepts loopback TCP connections one at a time, reads one HTTP request from
 * each, builds a reply from the fixed behaviour settings and closes the connection. serve() hands
 * a connection to answer(), which gathers the whole request and sends back what respond() returns.
 * respond() also logs control calls in record, which test threads read through calls(), callsOf()
 * and waitForCalls(). The mutex guards that log, and the condition variable wakes waiters when it
 * grows. No port mappings are stored, so replies depend on the settings and the request, not on
 * earlier calls.
 */
#include "support/FakeRouter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr const char* serviceType = "urn:schemas-upnp-org:service:WANIPConnection:1";
constexpr const char* descriptionPath = "/rootDesc.xml";
// Must equal the WANIPConnection controlURL in the description below, since a client posts to the
// path it reads there and respond() compares against this one.
constexpr const char* controlPath = "/ctl/IPConn";
// How long it waits for the rest of a request before dropping it.
constexpr enet_uint32 requestWaitMs = 2000;
// Bounds how long an idle serve() sleeps before it looks at the stopping flag again, and so how
// long destruction waits on an idle router.
constexpr enet_uint32 acceptWaitMs = 20;

// The other URLs named in here are not served: respond() gives them a 404.
const std::string description =
    R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
<specVersion><major>1</major><minor>0</minor></specVersion>
<device>
<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
<friendlyName>Test router</friendlyName>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>
<controlURL>/ctl/CmnIfCfg</controlURL><eventSubURL>/evt/CmnIfCfg</eventSubURL>
<SCPDURL>/WANCfg.xml</SCPDURL>
</service></serviceList>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL>
<SCPDURL>/WANIPCn.xml</SCPDURL>
</service></serviceList>
</device></deviceList>
</device></deviceList>
</device>
</root>
)";

// Content-Length counts the body's bytes, and "Connection: close" matches serve(), which ends the
// connection after one reply.
std::string httpResponse(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

std::string envelope(const std::string& inside) {
    return R"(<?xml version="1.0"?>)"
           R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>)" +
           inside + "</s:Body></s:Envelope>";
}

std::string actionResponse(const std::string& action, const std::string& values) {
    return httpResponse("200 OK", envelope("<u:" + action + "Response xmlns:u=\"" + serviceType +
                                           "\">" + values + "</u:" + action + "Response>"));
}

// The fault travels with HTTP status 500 and a fixed description, so the number in errorCode is
// what tells one refusal from another.
std::string upnpError(int code) {
    return httpResponse(
        "500 Internal Server Error",
        envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>"
                 "<detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                 std::to_string(code) +
                 "</errorCode><errorDescription>Refused</errorDescription></UPnPError>"
                 "</detail></s:Fault>"));
}

// The text between <tag> and </tag>, or "".
std::string element(const std::string& text, const std::string& tag) {
    // Matches a tag without attributes or prefix only. In "<NewProtocol>UDP</NewProtocol>" the tag
    // has 11 letters, so the text starts at 0 + 11 + 2 = 13, the closing tag is found at 16, and 3
    // characters are returned.
    const std::size_t open = text.find("<" + tag + ">");
    if (open == std::string::npos) {
        return "";
    }
    const std::size_t start = open + tag.size() + 2;
    const std::size_t close = text.find("</" + tag + ">", start);
    return close == std::string::npos ? "" : text.substr(start, close - start);
}

// Keeps the length unchanged, so a position found in the lowered copy also fits the original. The
// unsigned char parameter matters because tolower() is undefined for negative values.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of header `name` (lower case) in `head`, or "".
std::string header(const std::string& head, const std::string& name) {
    const std::string low = lowered(head);
    // The leading line break ties the match to the start of a header line, so the name cannot
    // match inside another header's value or in the request line.
    const std::size_t at = low.find("\r\n" + name + ":");
    if (at == std::string::npos) {
        return "";
    }
    // The 3 skips the line break's two characters and the colon.
    std::size_t start = at + name.size() + 3;
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    // The value is cut from the original head to keep its case. For the last header no line break
    // follows, and the huge count that results makes substr() run to the end.
    return head.substr(start, head.find("\r\n", start) - start);
}

bool sendAll(ENetSocket socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ENetBuffer buffer;
        // ENetBuffer takes a non-const pointer, but sending only reads from it.
        buffer.data = const_cast<char*>(bytes.data() + sent);
        buffer.dataLength = bytes.size() - sent;
        const int n = enet_socket_send(socket, nullptr, &buffer, 1);
        if (n < 0) {
            return false;
        }
        // Zero means the socket can take nothing at the moment, so wait until it is writable and
        // retry from the same offset. A timeout leaves wait at 0 and gives up.
        if (n == 0) {
            enet_uint32 wait = ENET_SOCKET_WAIT_SEND;
            if (enet_socket_wait(socket, &wait, requestWaitMs) != 0 || wait == 0) {
                return false;
            }
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FakeRouter::FakeRouter(Behaviour behaviour)
    : behaviour(std::move(behaviour)), listener(enet_socket_create(ENET_SOCKET_TYPE_STREAM)) {
    // The port stays 0, which lets the system pick a free one. It is read back into bound, so
    // several routers can run side by side.
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    ENetAddress bound{};
    if (listener == ENET_SOCKET_NULL || enet_socket_bind(listener, &loopback) != 0 ||
        enet_socket_listen(listener, 8) != 0 || enet_socket_get_address(listener, &bound) != 0) {
        // The destructor does not run when a constructor throws, so the socket has to be released
        // here.
        if (listener != ENET_SOCKET_NULL) {
            enet_socket_destroy(listener);
        }
        throw std::runtime_error("the fake router cannot listen on the loopback interface");
    }
    port = bound.port;
    // Started last, once the listener and port are ready for the new thread.
    thread = std::thread([this] { serve(); });
}

FakeRouter::~FakeRouter() {
    // The join must come before the sockets are destroyed, because serve() uses listener and held
    // without a lock until it returns.
    stopping = true;
    thread.join();
    for (ENetSocket socket : held) {
        enet_socket_destroy(socket);
    }
    enet_socket_destroy(listener);
}

std::string FakeRouter::descriptionUrl() const {
    return "http://127.0.0.1:" + std::to_string(port) + descriptionPath;
}

std::vector<FakeRouter::Call> FakeRouter::calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy made under the lock, so callers can walk it while the router goes on
    // recording.
    return record;
}

std::vector<FakeRouter::Call> FakeRouter::callsOf(const std::string& action) const {
    std::vector<Call> found;
    for (const Call& call : calls()) {
        if (call.action == action) {
            found.push_back(call);
        }
    }
    return found;
}

bool FakeRouter::waitForCalls(const std::string& action, std::size_t count,
                              std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex);
    // The count runs from the router's start, not from this call: after one AddPortMapping,
    // waiting for the next needs a count of 2. Calls already recorded satisfy it at once, and the
    // result is false if the limit passes first.
    return called.wait_for(lock, limit, [&] {
        return static_cast<std::size_t>(std::count_if(record.begin(), record.end(), [&](auto& c) {
                   return c.action == action;
               })) >= count;
    });
}

void FakeRouter::serve() {
    while (!stopping) {
        enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(listener, &wait, acceptWaitMs) != 0 ||
            !(wait & ENET_SOCKET_WAIT_RECEIVE)) {
            continue;
        }
        ENetSocket client = enet_socket_accept(listener, nullptr);
        if (client == ENET_SOCKET_NULL) {
            continue;
        }
        if (behaviour.silent) {
            // Kept open because closing it would show the client an end of connection instead of a
            // router that does not reply.
            held.push_back(client);
            continue;
        }
        answer(client);
        enet_socket_shutdown(client, ENET_SOCKET_SHUTDOWN_READ_WRITE);
        enet_socket_destroy(client);
    }
}

void FakeRouter::answer(ENetSocket client) {
    std::string request;
    // npos stands for "length not known yet" and keeps the loop reading until the blank line after
    // the headers arrives.
    std::size_t expected = std::string::npos;
    while (request.size() < expected) {
        enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(client, &wait, requestWaitMs) != 0 ||
            !(wait & ENET_SOCKET_WAIT_RECEIVE)) {
            return;
        }
        char bytes[4096];
        ENetBuffer buffer;
        buffer.data = bytes;
        buffer.dataLength = sizeof bytes;
        const int n = enet_socket_receive(client, nullptr, &buffer, 1);
        if (n <= 0) {
            break;
        }
        request.append(bytes, static_cast<std::size_t>(n));
        const std::size_t headEnd = request.find("\r\n\r\n");
        if (expected == std::string::npos && headEnd != std::string::npos) {
            const std::string length = header(request.substr(0, headEnd), "content-length");
            // With the headers ending at 120 and a Content-Length of 300, the request is complete
            // at 120 + 4 + 300 = 424 bytes. Without that header the body counts as empty.
            expected = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
        }
    }
    // Reached with a partial request when the peer closed early or receiving failed; it gets no
    // reply.
    if (expected == std::string::npos || request.size() < expected) {
        return;
    }
    sendAll(client, respond(request));
}

// Needs a request that contains the blank line after its headers, which answer() has checked, or
// the body offset would be meaningless.
std::string FakeRouter::respond(const std::string& request) {
    const std::size_t headEnd = request.find("\r\n\r\n");
    const std::string head = request.substr(0, headEnd);
    const std::string body = request.substr(headEnd + 4);
    const std::string firstLine = head.substr(0, head.find("\r\n"));
    // rfind() from position 0 is a prefix test, and the trailing space makes the whole path match,
    // so "/rootDesc.xml2" is refused.
    if (firstLine.rfind(std::string("GET ") + descriptionPath + " ", 0) == 0) {
        if (behaviour.notAGateway) {
            return httpResponse("200 OK", "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-"
                                          "org:device-1-0\"><device><deviceType>urn:schemas-upnp-"
                                          "org:device:MediaServer:1</deviceType></device></root>");
        }
        return httpResponse("200 OK", description);
    }
    if (firstLine.rfind(std::string("POST ") + controlPath + " ", 0) != 0) {
        return httpResponse("404 Not Found", "");
    }
    // SOAPAction: "urn:...:WANIPConnection:1#AddPortMapping"
    const std::string soapAction = header(head, "soapaction");
    const std::size_t hash = soapAction.find('#');
    Call call;
    call.action = hash == std::string::npos ? "" : soapAction.substr(hash + 1);
    // The header value is normally quoted, which leaves a closing quote after the action name that
    // would defeat the comparisons below.
    call.action.erase(std::remove(call.action.begin(), call.action.end(), '"'), call.action.end());
    // Arguments an action does not carry are recorded as "".
    call.port = element(body, "NewExternalPort");
    call.protocol = element(body, "NewProtocol");
    call.client = element(body, "NewInternalClient");
    call.lease = element(body, "NewLeaseDuration");
    {
        // Recorded before the reply goes out, so a client that has its answer can already find the
        // call in the log. The lock ends before onCall runs, so the callback, which runs on the
        // router's thread, may use calls() itself.
        std::lock_guard<std::mutex> lock(mutex);
        record.push_back(call);
    }
    called.notify_all();
    if (onCall) {
        onCall(call);
    }

    if (call.action == "GetExternalIPAddress") {
        return actionResponse(call.action, "<NewExternalIPAddress>" + behaviour.externalAddress +
                                               "</NewExternalIPAddress>");
    }
    if (call.action == "AddPortMapping") {
        // Tested ahead of refuseAdding: with both set, a lease of 3600 gets 725, while a lease of
        // 0 gets the refuseAdding code.
        if (behaviour.permanentOnly && call.lease != "0") {
            return upnpError(725); // OnlyPermanentLeasesSupported
        }
        return behaviour.refuseAdding != 0 ? upnpError(behaviour.refuseAdding)
                                           : actionResponse(call.action, "");
    }
    if (call.action == "DeletePortMapping") {
        return actionResponse(call.action, "");
    }
    if (call.action == "GetSpecificPortMappingEntry") {
        if (behaviour.holder.empty()) {
            return upnpError(714); // NoSuchEntryInArray
        }
        // The internal port echoes the external port asked about, so whichever port is queried
        // appears held by the same client.
        return actionResponse(call.action,
                              "<NewInternalPort>" + call.port + "</NewInternalPort>" +
                                  "<NewInternalClient>" + behaviour.holder +
                                  "</NewInternalClient><NewEnabled>1</NewEnabled>"
                                  "<NewPortMappingDescription>Brakmoor</NewPortMappingDescription>"
                                  "<NewLeaseDuration>0</NewLeaseDuration>");
    }
    // Unknown and empty action names end here, after having been recorded like the others.
    return upnpError(401); // Invalid Action
}
