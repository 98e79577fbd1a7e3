#pragma once

#include "devsim/link_traffic.h"

class PtyLine;
class SimulatedDevice;
class TcpPort;

// Answers requests on the pseudo-terminal and, on each TCP port given, from one client at a
// time (RTU frames on `tcp`, Modbus TCP on `modbusTcp`), until `stopDescriptor` becomes
// readable. On the pseudo-terminal the device hears only a line set as it is itself; over TCP
// the line does not apply, so any client is heard.
void serveUntilStopped(PtyLine& line, TcpPort* tcp, TcpPort* modbusTcp, SimulatedDevice& device,
                       const ServeOptions& options, int stopDescriptor);
