#pragma once

#include <chrono>

class PtyLine;
class SimulatedDevice;

struct ServeOptions {
    std::chrono::milliseconds delay{0}; // before each reply
    bool verbose = false;               // each request and reply in hex on stderr
};

// Answers requests on the line until `stopDescriptor` becomes readable. A reply leaves `delay`
// after its request while the line goes on being read; bytes that wait for the rest of a request
// are dropped once the line has been quiet for a while.
void serveUntilStopped(PtyLine& line, SimulatedDevice& device, const ServeOptions& options,
                       int stopDescriptor);
