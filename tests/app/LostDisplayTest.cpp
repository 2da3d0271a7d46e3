// The display goes away while the game first talks to it, before its window
// exists: the game ends as for any lost display, with its one line and
// status 1. The display here is a stand-in X server that greets the game
// and hangs up at its first request.

#include "app/Loop.h"
#include "app/Scene.h"

#include <gtest/gtest.h>

#if defined(__unix__) && !defined(__APPLE__)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t value) {
    out.push_back(value & 0xFF);
    out.push_back(value >> 8);
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The X server's answer to a client's greeting, little-endian: one screen of
// 1920 x 1080 at depth 24 with one true-colour visual.
std::vector<unsigned char> connectionSetup() {
    std::vector<unsigned char> body;
    put32(body, 1);          // release
    put32(body, 0x00200000); // resource id base
    put32(body, 0x001FFFFF); // resource id mask
    put32(body, 0);          // motion buffer
    put16(body, 4);          // vendor length
    put16(body, 0xFFFF);     // maximum request length
    body.push_back(1);       // screens
    body.push_back(1);       // pixmap formats
    body.insert(body.end(), {0, 0, 32, 32, 8, 255, 0, 0, 0, 0});
    body.insert(body.end(), {'t', 'e', 's', 't'});
    body.insert(body.end(), {24, 32, 32, 0, 0, 0, 0, 0}); // format
    put32(body, 0x100);                                   // root window
    put32(body, 0x20);                                    // colormap
    put32(body, 0xFFFFFF);                                // white
    put32(body, 0);                                       // black
    put32(body, 0);                                       // input masks
    put16(body, 1920);
    put16(body, 1080);
    put16(body, 508);
    put16(body, 286);
    put16(body, 1);
    put16(body, 1);
    put32(body, 0x21); // root visual
    body.insert(body.end(), {0, 0, 24, 1});
    body.insert(body.end(), {24, 0});
    put16(body, 1); // visuals at depth 24
    put32(body, 0);
    put32(body, 0x21);
    body.insert(body.end(), {4, 8}); // true colour, 8 bits per channel
    put16(body, 256);
    put32(body, 0xFF0000);
    put32(body, 0x00FF00);
    put32(body, 0x0000FF);
    put32(body, 0);
    std::vector<unsigned char> reply = {1, 0};
    put16(reply, 11);
    put16(reply, 0);
    put16(reply, static_cast<std::uint16_t>(body.size() / 4));
    reply.insert(reply.end(), body.begin(), body.end());
    return reply;
}

// Listens as display :`number`, greets the first client and hangs up as
// soon as it asks for anything.
void serveOnceAndHangUp(int listener) {
    const int client = accept(listener, nullptr, nullptr);
    unsigned char greeting[12];
    if (client < 0 || read(client, greeting, sizeof greeting) != sizeof greeting) {
        return;
    }
    // Authorisation name and data, each padded to four bytes.
    const auto padded = [](unsigned length) { return (length + 3) / 4 * 4; };
    std::vector<unsigned char> rest(padded(greeting[6] | greeting[7] << 8) +
                                    padded(greeting[8] | greeting[9] << 8));
    if (!rest.empty() && read(client, rest.data(), rest.size()) < 0) {
        return;
    }
    const std::vector<unsigned char> setup = connectionSetup();
    if (write(client, setup.data(), setup.size()) != static_cast<ssize_t>(setup.size())) {
        return;
    }
    unsigned char request[4];
    static_cast<void>(read(client, request, sizeof request));
    close(client);
}

} // namespace

TEST(LostDisplayDeathTest, ADisplayLostBeforeTheWindowIsMadeEndsWithTheLine) {
    EXPECT_EXIT(
        {
            const int number = 6000 + getpid() % 1000;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            unlink(path.c_str());
            const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(listener, 1) != 0) {
                std::exit(3);
            }
            std::thread server(serveOnceAndHangUp, listener);
            server.detach();
            setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
            const int status = runGame([] { return std::unique_ptr<Scene>(); });
            unlink(path.c_str());
            std::exit(10 + status);
        },
        testing::ExitedWithCode(1), "^brakmoor: lost the connection to the display\n$");
}
#endif
