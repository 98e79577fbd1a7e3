/*
 * Serves the device from a single thread. Each poll() watches the stop descriptor, the pty master,
 * and, for each TCP service, either its listening socket or its connected client. Each link has
 * its own LinkTraffic, and all of them share one SimulatedDevice. After the readable descriptors
 * are handled, every LinkTraffic is tended, and the poll timeout is the soonest moment any of them
 * is due.
 */
#include "devsim/serve_loop.h"

#include "devsim/pty_line.h"
#include "devsim/simulated_device.h"
#include "devsim/tcp_client.h"
#include "devsim/tcp_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One listening TCP port and the client it serves; the next client waits in the listening
// queue until this one has left.
class TcpService {
public:
    // The send callback writes only while a client is connected, so a reply that falls due after
    // the client left goes nowhere.
    TcpService(TcpPort& port, SimulatedDevice& device, const ServeOptions& options,
               const char* logPrefix, ServedLink::Framing framing)
        : port_(port), verbose_(options.verbose), logPrefix_(logPrefix),
          traffic_(
              device, options, logPrefix,
              [this](QByteArrayView bytes) {
                  if (client_)
                      client_->write(bytes);
              },
              framing) {}

    pollfd watched() const {
        // Only the client is watched while one is connected, so a second client stays in the
        // listening queue untouched.
        return {client_ ? client_->descriptor() : port_.descriptor(), POLLIN, 0};
    }

    void serve(short revents) {
        if (revents == 0)
            return;
        if (!client_) {
            accept();
            return;
        }
        // Bytes that arrive together with a hang-up are still passed on; drop() then makes
        // forget() discard what they started.
        traffic_.receive(client_->readAvailable());
        if (client_->gone())
            drop();
    }

    void tend() {
        traffic_.tend();
        // A reply may have found the client gone.
        if (client_ && client_->gone())
            drop();
    }

    int msUntilDue() const { return traffic_.msUntilDue(); }

private:
    void accept() {
        const int descriptor = port_.accept();
        // A failed accept leaves the port watched for the next pass.
        if (descriptor < 0)
            return;
        client_ = std::make_unique<TcpClient>(descriptor);
        if (verbose_)
            std::fprintf(stderr, "%sclient connected\n", logPrefix_);
    }

    // Frees the device for the next client; nothing of this one's reaches it.
    void drop() {
        client_.reset();
        traffic_.forget();
        if (verbose_)
            std::fprintf(stderr, "%sclient left\n", logPrefix_);
    }

    TcpPort& port_;
    const bool verbose_;
    const char* logPrefix_;
    std::unique_ptr<TcpClient> client_;
    LinkTraffic traffic_;
};

// The sooner of two waits, where -1 waits for nothing.
int sooner(int a, int b) {
    // For example, sooner(-1, 30) is 30, sooner(20, 30) is 20, and sooner(-1, -1) is -1, which
    // makes poll() wait for a descriptor only.
    if (a < 0 || b < 0)
        return std::max(a, b);
    return std::min(a, b);
}

class ServeLoop {
public:
    ServeLoop(PtyLine& line, TcpPort* tcp, TcpPort* modbusTcp, SimulatedDevice& device,
              const ServeOptions& options)
        : line_(line), device_(device), verbose_(options.verbose),
          ptyTraffic_(device, options, "", [this](QByteArrayView bytes) { line_.write(bytes); }) {
        // The plain TCP port carries RTU frames as they are, while the Modbus TCP port carries
        // MBAP frames.
        if (tcp)
            services_.push_back(std::make_unique<TcpService>(*tcp, device, options, "tcp ",
                                                             ServedLink::Framing::Rtu));
        if (modbusTcp)
            services_.push_back(std::make_unique<TcpService>(
                *modbusTcp, device, options, "modbus-tcp ", ServedLink::Framing::ModbusTcp));
    }

    void run(int stopDescriptor) {
        for (;;) {
            // Rebuilt on every pass, because a service watches a different descriptor once a
            // client connects or leaves. Index 0 is the stop descriptor, index 1 is the pty, and
            // services start at index 2.
            std::vector<pollfd> watched = {{stopDescriptor, POLLIN, 0},
                                           {line_.descriptor(), POLLIN, 0}};
            for (const auto& service : services_)
                watched.push_back(service->watched());
            if (::poll(watched.data(), nfds_t(watched.size()), pollTimeout()) < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
            }
            // Checked first, so a stop request wins over any bytes that are waiting.
            if (watched[0].revents & POLLIN)
                return;
            if (watched[1].revents & POLLIN)
                receiveFromLine();
            for (std::size_t i = 0; i < services_.size(); ++i)
                services_[i]->serve(watched[2 + i].revents);
            // Runs on every pass, also after a timeout with no events, because that is when due
            // replies go out.
            ptyTraffic_.tend();
            for (const auto& service : services_)
                service->tend();
        }
    }

private:
    int pollTimeout() const {
        int timeout = ptyTraffic_.msUntilDue();
        for (const auto& service : services_)
            timeout = sooner(timeout, service->msUntilDue());
        return timeout;
    }

    void receiveFromLine() {
        const QByteArray bytes = line_.readAvailable();
        if (bytes.isEmpty())
            return;
        // Read at each arrival, since the program at the other end may reset the port between
        // requests.
        SimulatedLine heard = line_.lineSettings();
        const SimulatedLine& own = device_.model().lineSettings();
        // A rate of 0 is no rate: a program that passes bytes on as they are (socat's "rawer")
        // leaves it so, and a pseudo-terminal carries them all the same.
        if (heard.baudRate == 0)
            heard.baudRate = own.baudRate;
        if (heard == own) {
            ptyTraffic_.receive(bytes);
            return;
        }
        // A device on a line set otherwise hears only noise, and never answers it.
        ptyTraffic_.hearNoise();
        if (verbose_)
            std::fprintf(stderr, "   line at %s does not match %s: %d bytes heard as noise\n",
                         qPrintable(heard.text()), qPrintable(own.text()), int(bytes.size()));
    }

    PtyLine& line_;
    SimulatedDevice& device_;
    const bool verbose_;
    LinkTraffic ptyTraffic_;
    std::vector<std::unique_ptr<TcpService>> services_;
};

} // namespace

void serveUntilStopped(PtyLine& line, TcpPort* tcp, TcpPort* modbusTcp, SimulatedDevice& device,
                       const ServeOptions& options, int stopDescriptor) {
    // The temporary loop lives until run() returns on a stop request or throws when poll() fails.
    ServeLoop(line, tcp, modbusTcp, device, options).run(stopDescriptor);
}
