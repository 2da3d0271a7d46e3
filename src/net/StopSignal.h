#pragma once

// A server or bots run until the process is asked to stop (SIGINT, as
// Ctrl+C sends, or SIGTERM, as a service manager sends): they then end
// cleanly, closing their connections and writing their last lines.
void stopOnSignals();
bool stopAsked();
