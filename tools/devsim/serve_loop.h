#pragma once

#include "devsim/link_traffic.h"

class PtyLine;
class SimulatedDevice;
class TcpPort;

// Answers requests on the pseudo-terminal and, when `tcp` is given, from one TCP client at a
// time, until `stopDescriptor` becomes readable. On the pseudo-terminal the device hears only a
// line set as it is itself; over TCP the gateway fixes the line, so any client is heard.
void serveUntilStopped(PtyLine& line, TcpPort* tcp, SimulatedDevice& device,
                       const ServeOptions& options, int stopDescriptor);
