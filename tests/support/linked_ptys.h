#pragma once

#include <QString>
#include <atomic>
#include <thread>

// Two pseudo-terminals joined back to back, as a null-modem cable joins two serial ports: what
// one end's program writes, the other end's program reads. Each end is a device path.
class LinkedPtys {
public:
    LinkedPtys();
    ~LinkedPtys();
    LinkedPtys(const LinkedPtys&) = delete;
    LinkedPtys& operator=(const LinkedPtys&) = delete;

    QString firstPath() const { return paths_[0]; }
    QString secondPath() const { return paths_[1]; }

private:
    void relay();

    int masters_[2] = {-1, -1};
    int slaves_[2] = {-1, -1}; // held open so that either end may close and reopen
    QString paths_[2];
    std::atomic<bool> stop_{false};
    std::thread relay_;
};
