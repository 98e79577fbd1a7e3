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

class ServeLoop {
public:
    ServeLoop(PtyLine& line, TcpPort* tcp, SimulatedDevice& device, const ServeOptions& options)
        : line_(line), tcp_(tcp), device_(device), verbose_(options.verbose),
          ptyTraffic_(device, options, "", [this](QByteArrayView bytes) { line_.write(bytes); }),
          tcpTraffic_(device, options, "tcp ", [this](QByteArrayView bytes) {
              if (client_)
                  client_->write(bytes);
          }) {}

    void run(int stopDescriptor) {
        for (;;) {
            std::vector<pollfd> watched = {{stopDescriptor, POLLIN, 0},
                                           {line_.descriptor(), POLLIN, 0}};
            // The next client waits in the listening queue until this one has left.
            if (client_)
                watched.push_back({client_->descriptor(), POLLIN, 0});
            else if (tcp_)
                watched.push_back({tcp_->descriptor(), POLLIN, 0});
            if (::poll(watched.data(), nfds_t(watched.size()), pollTimeout()) < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
            }
            if (watched[0].revents & POLLIN)
                return;
            if (watched[1].revents & POLLIN)
                receiveFromLine();
            if (watched.size() > 2 && watched[2].revents != 0) {
                if (client_)
                    receiveFromClient();
                else
                    acceptClient();
            }
            ptyTraffic_.tend();
            tcpTraffic_.tend();
            // A reply may have found the client gone.
            if (client_ && client_->gone())
                dropClient();
        }
    }

private:
    int pollTimeout() const {
        const int pty = ptyTraffic_.msUntilDue();
        const int tcp = tcpTraffic_.msUntilDue();
        if (pty < 0 || tcp < 0)
            return std::max(pty, tcp);
        return std::min(pty, tcp);
    }

    void receiveFromLine() {
        const QByteArray bytes = line_.readAvailable();
        if (bytes.isEmpty())
            return;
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

    void acceptClient() {
        const int descriptor = tcp_->accept();
        if (descriptor < 0)
            return;
        client_ = std::make_unique<TcpClient>(descriptor);
        if (verbose_)
            std::fprintf(stderr, "tcp client connected\n");
    }

    void receiveFromClient() {
        tcpTraffic_.receive(client_->readAvailable());
        if (client_->gone())
            dropClient();
    }

    // Frees the device for the next client; nothing of this one's reaches it.
    void dropClient() {
        client_.reset();
        tcpTraffic_.forget();
        if (verbose_)
            std::fprintf(stderr, "tcp client left\n");
    }

    PtyLine& line_;
    TcpPort* tcp_;
    SimulatedDevice& device_;
    const bool verbose_;
    std::unique_ptr<TcpClient> client_;
    LinkTraffic ptyTraffic_;
    LinkTraffic tcpTraffic_;
};

} // namespace

void serveUntilStopped(PtyLine& line, TcpPort* tcp, SimulatedDevice& device,
                       const ServeOptions& options, int stopDescriptor) {
    ServeLoop(line, tcp, device, options).run(stopDescriptor);
}
