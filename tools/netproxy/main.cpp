// brakmoor_netproxy: a bad network between two games on this machine.
//   brakmoor_netproxy --listen PORT --to PORT [--delay MS] [--jitter MS]
//                     [--loss PERCENT] [--burst PERCENT] [--duplicate PERCENT]
//                     [--seed N]
// One game hosts on --to; the other joins 127.0.0.1:PORT. Runs until
// interrupted, then prints what it did and its own added delay.
#include "ImpairmentProxy.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// The handler only sets this flag, as little else is allowed in one; volatile makes the loop in
// main read it afresh.
volatile std::sig_atomic_t stopping = 0;

void stop(int) {
    stopping = 1;
}

[[noreturn]] void usage() {
    std::cerr << "usage: brakmoor_netproxy --listen PORT --to PORT [--delay MS] [--jitter MS]\n"
                 "                         [--loss PERCENT] [--burst PERCENT]\n"
                 "                         [--duplicate PERCENT] [--seed N]\n";
    std::exit(2);
}

// strtod leaves end at the first character it cannot use, so "12x" is refused as well as empty
// text and negatives.
double number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*text == '\0' || *end != '\0' || value < 0) {
        usage();
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    long listen = -1;
    long to = -1;
    std::uint32_t seed = 1;
    Impairment impairment;
    // Takes flags and values in pairs; a last flag without a value is skipped here and caught by
    // the argc check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const double value = number(argv[i + 1]);
        if (flag == "--listen") {
            listen = static_cast<long>(value);
        } else if (flag == "--to") {
            to = static_cast<long>(value);
        } else if (flag == "--delay") {
            impairment.delayMs = value;
        } else if (flag == "--jitter") {
            impairment.jitterMs = value;
        } else if (flag == "--loss") {
            // Percent on the command line, a fraction in the proxy: 5 becomes 0.05.
            impairment.loss = value / 100;
        } else if (flag == "--burst") {
            impairment.burst = value / 100;
        } else if (flag == "--duplicate") {
            impairment.duplicate = value / 100;
        } else if (flag == "--seed") {
            seed = static_cast<std::uint32_t>(value);
        } else {
            usage();
        }
    }
    // argc counts the program name, so whole pairs make it odd. The -1 defaults turn a missing
    // --listen or --to into a usage error, while --listen 0 is allowed and takes a free port.
    if (argc % 2 == 0 || listen < 0 || listen > 65535 || to <= 0 || to > 65535) {
        usage();
    }
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    try {
        ImpairmentProxy proxy(static_cast<std::uint16_t>(listen), static_cast<std::uint16_t>(to),
                              impairment, seed);
        std::cout << "brakmoor_netproxy: 127.0.0.1:" << proxy.port() << " -> 127.0.0.1:" << to
                  << std::endl;
        // A signal is noticed after about 100 ms at most even when no packet arrives, as pump
        // waits no longer.
        while (!stopping) {
            proxy.pump(100);
        }
        std::vector<double> late = proxy.lateness();
        std::sort(late.begin(), late.end());
        const auto at = [&](double share) {
            // The rank is rounded down: of 151 sorted samples the median is index 75 and p99 index
            // 148. The empty case comes first because size() - 1 would wrap round.
            return late.empty() ? 0.0 : late[static_cast<std::size_t>(share * (late.size() - 1))];
        };
        const ImpairmentProxy::Counts& counts = proxy.counts();
        // Packets still held at the end are in received but not in sent.
        std::cout << "brakmoor_netproxy: " << counts.received << " received, " << counts.lost
                  << " lost, " << counts.duplicated << " repeated, " << counts.sent
                  << " sent; own added delay median " << at(0.5) << " us, p99 " << at(0.99) << " us"
                  << std::endl;
    } catch (const std::runtime_error& error) {
        std::cerr << "brakmoor_netproxy: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
