// The fake router on its own, for end-to-end tests and for trying the host's
// join screen by hand: prints "router at URL" and then one line for each
// call it gets, until it is ended.
//   brakmoor_fakerouter [--external-address TEXT] [--refuse CODE]
// Point a hosting game at it with BRAKMOOR_ROUTER_URL=URL.
#include "support/FakeRouter.h"

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char* argv[]) {
    FakeRouter::Behaviour behaviour;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--external-address") {
            behaviour.externalAddress = argv[i + 1];
        } else if (option == "--refuse") {
            behaviour.refuseAdding = std::stoi(argv[i + 1]);
        } else {
            std::cerr << "usage: brakmoor_fakerouter [--external-address TEXT] [--refuse CODE]\n";
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::cerr << "usage: brakmoor_fakerouter [--external-address TEXT] [--refuse CODE]\n";
        return 2;
    }
    if (enet_initialize() != 0) {
        std::cerr << "brakmoor_fakerouter: cannot start the network layer\n";
        return 1;
    }
    FakeRouter router(behaviour);
    router.onCall = [](const FakeRouter::Call& call) {
        std::cout << "call " << call.action << " port=" << call.port
                  << " protocol=" << call.protocol << " client=" << call.client
                  << " lease=" << call.lease << std::endl;
    };
    std::cout << "router at " << router.descriptionUrl() << std::endl;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
