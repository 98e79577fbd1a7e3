// Batch provisioning on the simulated device at 115200 8N1: the machine time to program and
// verify one node (six credentials, node parameters and bridge table), beside its bound of 1.2 x
// the node's transactions x one request-reply round trip measured on the same link in the same
// run. The round trip is that of the node's own requests (39-byte writes and reads among them),
// sent bare one after another: the bound leaves the provisioning's own work 20 %. A short read's
// round trip is shown beside it.
#include "bench_figures.h"
#include "devsim_process.h"
#include "link_waits.h"

#include "batch/batch_report.h"
#include "batch/job_store.h"
#include "batch/provisioner.h"
#include "device/configuration_json.h"
#include "device/device_requests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The first 20 short reads are left out of the figures, and the 400 after them are counted; 40
// nodes are then provisioned, each in a job of its own.
constexpr int kWarmUp = 20;
constexpr int kRoundTrips = 400;
constexpr int kNodes = 40;

// This configuration is the same for every node. main parses it once, and its bridge rows mix
// enabled true, false and null.
constexpr char kCommon[] = R"({
  "node": {"appTxDutyCycle": 300000, "class": "A", "category": "SHT3X", "otaa": false,
           "adr": null, "appPort": 17, "txConfirm": false},
  "bridge": {"baud": 38400, "dataBits": 7, "parity": "e", "stopBits": 2,
    "rows": [
      {"enabled": false, "id": "0A", "function": "03", "address": "0100", "count": "0004"},
      {"enabled": null, "id": "F7", "function": "06", "address": "FFFF", "count": "1234"},
      {"enabled": true, "id": "02", "function": "01", "address": "0000", "count": "0008"},
      {"enabled": true, "id": "03", "function": "04", "address": "0010", "count": "0001"}]}
})";

// The node number, in hex and padded to four digits, ends five of the six credentials, so no two
// nodes share them; number 26 gives the suffix "001a". The second credential is the same for every
// node.
NodeRow nodeRow(int number) {
    NodeRow row;
    row.row = number;
    row.line = number + 1;
    const QByteArray n = QByteArray::number(number, 16).rightJustified(4, '0');
    row.credentials = {QByteArray::fromHex("001122334455" + n),
                       QByteArray::fromHex("70B3D57ED00006A2"),
                       QByteArray::fromHex("00112233445566778899AABBCCDD" + n),
                       QByteArray::fromHex("000102030405060708090A0B0C0D" + n),
                       QByteArray::fromHex("A0112233445566778899AABBCCDD" + n),
                       QByteArray::fromHex("2600" + n)};
    // devEui and the cells are the credentials' uppercase hex, and the cells keep the credentials'
    // order.
    row.devEui = QString::fromLatin1(row.credentials[0]->toHex().toUpper());
    for (const auto& value : row.credentials)
        row.cells << QString::fromLatin1(value->toHex().toUpper());
    return row;
}

// A job of its own for each node: the device, programmed a moment ago, is a new node.
JobClaim claimIn(JobStore& job, const NodeSheet& sheet) {
    // addSheet returns a reason only when it fails, and any reason stops the bench.
    if (const auto why = job.addSheet(sheet))
        qFatal("could not fill the job: %s", qPrintable(*why));
    // Each job holds one row, so this claim takes the node just put in; any kind other than
    // Claimed stops the bench.
    const ClaimOutcome outcome = job.claimNext(QStringLiteral("bench"));
    if (outcome.kind != ClaimOutcome::Kind::Claimed)
        qFatal("could not claim the row: %s", qPrintable(outcome.why));
    return outcome.claim;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    DevsimProcess devsim;
    DeviceLink link;
    // The link stays open through every phase: the short reads, all 40 provisionings and the
    // replay.
    if (const auto failure = link_waits::open(link, devsim.path(), QStringLiteral("115200,n,8,1")))
        qFatal("could not open %s: %s", qPrintable(devsim.path()), qPrintable(*failure));
    int transactions = 0;
    std::vector<Request> nodeRequests;
    // Every request the link sends is counted and kept. Both are reset before each node, so after
    // the loop they hold only the last node's requests.
    QObject::connect(&link, &DeviceLink::sent, [&](const Request& request) {
        ++transactions;
        nodeRequests.push_back(request);
    });

    std::fprintf(stderr, "provision: %d round trips, then %d nodes\n", kRoundTrips, kNodes);
    std::vector<qint64> roundTrips;
    for (int n = 0; n < kWarmUp + kRoundTrips; ++n) {
        QElapsedTimer timer;
        timer.start();
        // Each short read waits for its answer before the next one starts, so one sample is one
        // whole round trip.
        if (!link_waits::transact(link, device_requests::read(0x01, 0x0002)).answered())
            qFatal("no reply to a read of the version register");
        if (n >= kWarmUp)
            roundTrips.push_back(timer.nsecsElapsed());
    }

    const auto parsed = configuration_json::fromJson(kCommon);
    // std::get throws if fromJson did not give a Parsed configuration.
    const DeviceConfiguration common = std::get<configuration_json::Parsed>(parsed).configuration;
    NodeSheet sheet;
    // The sheet's column names and its header both come from node_sheet::kColumns, in the same
    // order.
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        sheet.columns[i] = QLatin1String(node_sheet::kColumns[i]);
        sheet.header << sheet.columns[i];
    }
    QTemporaryDir dir;
    std::vector<qint64> nodeTimes;
    int perNode = 0;
    // Every node gets its own SQLite job file and its own report in the temporary folder, named by
    // n, so no claim or report carries over between nodes.
    for (int n = 1; n <= kNodes; ++n) {
        sheet.rows = {nodeRow(n)};
        const auto location =
            job_location::parse(dir.filePath(QStringLiteral("job-%1.sqlite").arg(n)));
        auto opened = JobStore::open(std::get<JobLocation>(location));
        if (const auto* why = std::get_if<QString>(&opened))
            qFatal("could not open the job: %s", qPrintable(*why));
        JobStore& job = *std::get<std::unique_ptr<JobStore>>(opened);
        const JobClaim claim = claimIn(job, sheet);
        BatchReport report;
        // A true result from startWriting is taken as a failure here.
        if (report.startWriting(dir.filePath(QStringLiteral("report-%1.csv").arg(n))))
            qFatal("could not start a report in %s", qPrintable(dir.path()));
        Provisioner provisioner(link, 0x01, job, report);
        std::optional<ProvisionResult> finished;
        QObject::connect(&provisioner, &Provisioner::finished,
                         [&](const ProvisionResult& result) { finished = result; });
        // The reset comes before start and after the connect, so the counter sees only this node's
        // transactions.
        transactions = 0;
        nodeRequests.clear();
        QElapsedTimer timer;
        timer.start();
        provisioner.start(claim, common);
        link_waits::until([&] { return finished.has_value(); });
        nodeTimes.push_back(timer.nsecsElapsed());
        const ProvisionResult& result = *finished;
        if (result.kind != ProvisionResult::Kind::Ok)
            qFatal("node %d: %s", n, qPrintable(result.line.result));
        // perNode ends as the last node's count, which matches the replayed requests.
        perNode = transactions;
    }

    // The last node's requests again, bare: what the link alone takes for one node.
    const std::vector<Request> replayed = nodeRequests;
    std::vector<qint64> bareTimes;
    // The same request list is sent 40 times, each time awaited request by request, and each pass
    // gives one sample.
    for (int n = 0; n < kNodes; ++n) {
        QElapsedTimer timer;
        timer.start();
        for (const Request& request : replayed) {
            if (!link_waits::transact(link, request).answered())
                qFatal("no reply to a replayed request");
        }
        bareTimes.push_back(timer.nsecsElapsed());
    }

    const double shortRead = double(percentile(roundTrips, 0.5));
    // The per-request round trip is the median pass time divided by the number of requests. A 390
    // ms pass of 39 requests gives 10 ms.
    const double roundTrip = double(percentile(bareTimes, 0.5)) / double(replayed.size());
    const double node = double(percentile(nodeTimes, 0.5));
    // The bound is 1.2 × transactions × round trip. With 39 transactions and 10 ms that is 468 ms,
    // which leaves the provisioning's own work 20 %.
    const double bound = 1.2 * perNode * roundTrip;
    printFigure(
        QStringLiteral("provision, request-reply round trip at 115200, short read (median)"),
        durationText(shortRead));
    printFigure(QStringLiteral("provision, request-reply round trip at 115200, the node's requests "
                               "sent bare (median)"),
                durationText(roundTrip));
    printFigure(QStringLiteral("provision, transactions per node"), QString::number(perNode));
    printFigure(QStringLiteral("provision, machine time per node, 6 credentials + node + bridge, "
                               "verified (median of %1)")
                    .arg(kNodes),
                durationText(node), QStringLiteral("<= %1").arg(durationText(bound)));
    // This is the same test as the bound, given as a ratio so it can be set against 1.2.
    printFigure(QStringLiteral("provision, ratio node time / (transactions x round trip)"),
                ratioText(node / (perNode * roundTrip)), QStringLiteral("<= 1.2"));
    return 0;
}
