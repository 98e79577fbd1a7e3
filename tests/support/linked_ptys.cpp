/*
 * Opens two pseudo-terminal pairs and runs a thread that copies bytes read from either master to
 * the other, so the two slave paths act as the ends of one cable. The destructor stops and joins
 * the thread before it closes the descriptors the thread polls.
 */
#include "linked_ptys.h"

#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

LinkedPtys::LinkedPtys() {
    for (int i = 0; i < 2; ++i) {
        char name[128] = {};
        if (::openpty(&masters_[i], &slaves_[i], name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        termios tio{};
        ::tcgetattr(slaves_[i], &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slaves_[i], TCSANOW, &tio);
        paths_[i] = QString::fromLocal8Bit(name);
    }
    relay_ = std::thread([this] { relay(); });
}

LinkedPtys::~LinkedPtys() {
    stop_ = true;
    relay_.join();
    for (int fd : {masters_[0], masters_[1], slaves_[0], slaves_[1]})
        ::close(fd);
}

void LinkedPtys::relay() {
    pollfd fds[2] = {{masters_[0], POLLIN, 0}, {masters_[1], POLLIN, 0}};
    char buffer[512];
    while (!stop_) {
        // The 20 ms poll limits how long a set stop_ goes unseen.
        if (::poll(fds, 2, 20) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const ssize_t n = ::read(masters_[i], buffer, sizeof buffer);
            for (ssize_t written = 0; n > 0 && written < n;) {
                const ssize_t w = ::write(masters_[1 - i], buffer + written, size_t(n - written));
                if (w < 0)
                    break;
                written += w;
            }
        }
    }
}
