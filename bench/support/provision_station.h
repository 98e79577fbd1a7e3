#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What one bench runs, and on which job.
struct StationPlan {
    QString cliPath;
    QString devsimPath;
    QStringList devsimArguments;
    QStringList provisionArguments; // after "--port P provision": --csv, --job, --station...
};

// One bench as a technician works it: a fresh node plugged in (a new tarvex-devsim), tarvex-cli
// provision run on it, the node unplugged, again, until the job has no row left (exit 6). It runs
// on the event loop, so that several stations in one benchmark overlap as separate machines do.
class ProvisionStation {
public:
    explicit ProvisionStation(StationPlan plan);
    ~ProvisionStation();
    ProvisionStation(const ProvisionStation&) = delete;
    ProvisionStation& operator=(const ProvisionStation&) = delete;

    void start();
    bool done() const { return done_; }

    // The nodes it programmed: runs that exited 0.
    int programmed() const { return programmed_; }
    // Runs that exited neither 0 nor 6, and what the last of them printed on standard error.
    int otherRuns() const { return otherRuns_; }
    QString lastFailure() const { return lastFailure_; }
    // Whether it gave up before the job had no row left: a program did not start, or failed
    // run after run.
    bool gaveUp() const { return gaveUp_; }

private:
    void plugNode();
    void nodeReady();
    void provisioned(int exitCode, QProcess::ExitStatus status);
    void unplugNode();
    void stop(const QString& failure);

    StationPlan plan_;
    QProcess node_;
    QProcess cli_;
    bool provisioning_ = false;
    bool done_ = false;
    bool gaveUp_ = false;
    int programmed_ = 0;
    int otherRuns_ = 0;
    int failuresInARow_ = 0;
    QString lastFailure_;
};
