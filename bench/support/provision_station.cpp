/*
 * Runs one simulated bench as a chain of event-loop callbacks. plugNode starts tarvex-devsim, and
 * nodeReady reads the port from its first output line and starts tarvex-cli provision. provisioned
 * counts the outcome, kills the node and schedules the next plugNode. The chain ends when the CLI
 * exits 6 or when stop records a failure: both set done_, and plugNode then starts no node.
 */
#include "provision_station.h"

#include <QTimer>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

// A station that keeps failing would otherwise loop as long as the job has rows.
constexpr int kMostFailuresInARow = 3;

// A benchmark that stops through qFatal runs no destructor: its nodes and runs go with it.
void endWithParent(QProcess& process) {
#ifdef __linux__
    // PR_SET_PDEATHSIG has the kernel send the child SIGKILL when its parent goes away, even when
    // no destructor runs.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#else
    Q_UNUSED(process);
#endif
}

} // namespace

ProvisionStation::ProvisionStation(StationPlan plan) : plan_(std::move(plan)) {
    endWithParent(node_);
    endWithParent(cli_);
    node_.setProgram(plan_.devsimPath);
    node_.setArguments(plan_.devsimArguments);
    // Output can arrive in several pieces; nodeReady starts the CLI only once per node, guarded by
    // provisioning_.
    QObject::connect(&node_, &QProcess::readyReadStandardOutput, [this] { nodeReady(); });
    QObject::connect(&node_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            stop(QStringLiteral("tarvex-devsim did not start: ") + node_.errorString());
    });
    cli_.setProgram(plan_.cliPath);
    // Standard output is dropped; standard error is kept for the failure text in provisioned.
    cli_.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&cli_, &QProcess::finished, [this](int exitCode, QProcess::ExitStatus status) {
        provisioned(exitCode, status);
    });
    QObject::connect(&cli_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            stop(QStringLiteral("tarvex-cli did not start: ") + cli_.errorString());
    });
}

ProvisionStation::~ProvisionStation() {
    // Disconnecting first keeps the kill from calling provisioned, which would schedule a new node
    // during destruction.
    QObject::disconnect(&cli_, nullptr, nullptr, nullptr);
    cli_.kill();
    cli_.waitForFinished(3000);
    unplugNode();
}

void ProvisionStation::start() {
    plugNode();
}

void ProvisionStation::plugNode() {
    if (done_)
        return;
    provisioning_ = false;
    node_.start();
}

// The node's first line is its port; the technician starts the run as soon as it is there.
void ProvisionStation::nodeReady() {
    // provisioning_ is reset only in plugNode, so later output from the same node starts nothing.
    if (provisioning_ || !node_.canReadLine())
        return;
    provisioning_ = true;
    const QString port = QString::fromLocal8Bit(node_.readLine()).trimmed();
    cli_.setArguments(QStringList{QStringLiteral("--port"), port, QStringLiteral("provision")} +
                      plan_.provisionArguments);
    cli_.start();
}

void ProvisionStation::provisioned(int exitCode, QProcess::ExitStatus status) {
    const QString errors = QString::fromLocal8Bit(cli_.readAllStandardError()).trimmed();
    unplugNode();
    // Exit 6 means the job has no row left: the station ends without counting the run.
    if (status == QProcess::NormalExit && exitCode == 6) {
        done_ = true;
        return;
    }
    if (status == QProcess::NormalExit && exitCode == 0) {
        ++programmed_;
        failuresInARow_ = 0;
    } else {
        ++otherRuns_;
        lastFailure_ = QStringLiteral("exit %1: %2")
                           .arg(status == QProcess::NormalExit ? QString::number(exitCode)
                                                               : QStringLiteral("crashed"),
                                errors);
        // A success resets the count, so only three failing runs in a row with none between stop
        // the station; stop then ends the chain.
        if (++failuresInARow_ >= kMostFailuresInARow)
            return stop(lastFailure_);
    }
    // Not from within the finished signal of the process that is started again.
    QTimer::singleShot(0, &node_, [this] { plugNode(); });
}

void ProvisionStation::unplugNode() {
    if (node_.state() == QProcess::NotRunning)
        return;
    node_.kill();
    node_.waitForFinished(3000);
    // Any output the killed node left unread is dropped.
    node_.readAll();
}

void ProvisionStation::stop(const QString& failure) {
    lastFailure_ = failure;
    gaveUp_ = true;
    done_ = true;
}
