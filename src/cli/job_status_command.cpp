/*
 * Runs the job status command. It opens the job either alone or through its CSV sheet, reads the
 * job's counts, and prints them as aligned text or as one line of JSON. It ends with Done, or with
 * BadInput on any refusal.
 */
#include "cli/commands.h"

#include "batch/batch_job.h"
#include "cli/config_text.h"
#include "cli/console.h"
#include "device/json_text.h"

#include <QJsonObject>

namespace {

// Builds the JSON by hand. The fields come out in the order written here, and the stations in the
// order counts holds them. Each station name goes through json_text::compact and is placed as the
// key as it comes back.
QString countsJson(const JobCounts& counts) {
    QStringList stations;
    for (const JobCounts::Station& station : counts.stations)
        stations << QStringLiteral("%1: {\"ok\": %2, \"failed\": %3}")
                        .arg(json_text::compact(station.name))
                        .arg(station.ok)
                        .arg(station.failed);
    return QStringLiteral("{\"pending\": %1, \"claimed\": %2, \"ok\": %3, \"failed\": %4, "
                          "\"stations\": {%5}}\n")
        .arg(counts.pending)
        .arg(counts.claimed)
        .arg(counts.ok)
        .arg(counts.failed)
        .arg(stations.join(QStringLiteral(", ")));
}

// Four fixed lines come first, then one line per station labelled "station NAME". For example, a
// bench with 5 programmed and 2 failures reads "5 programmed, 2 failed attempt(s)".
QString countsText(const JobCounts& counts) {
    QList<config_text::Line> lines{{QStringLiteral("pending"), QString::number(counts.pending)},
                                   {QStringLiteral("claimed"), QString::number(counts.claimed)},
                                   {QStringLiteral("ok"), QString::number(counts.ok)},
                                   {QStringLiteral("failed"), QString::number(counts.failed)}};
    for (const JobCounts::Station& station : counts.stations)
        lines.append({QStringLiteral("station ") + station.name,
                      QStringLiteral("%1 programmed, %2 failed attempt(s)")
                          .arg(station.ok)
                          .arg(station.failed)});
    return config_text::aligned(lines);
}

// job status: how far the job is, and what each bench has done.
class JobStatusRun : public CommandRun {
public:
    using CommandRun::CommandRun;

    void start() override {
        std::unique_ptr<JobStore> job;
        // Without --csv the job is opened on its own. With it, the sheet, job and report are
        // opened together as provision does, and only the job is kept.
        if (options_.csv.isEmpty()) {
            auto opened = batch_job::openJob(options_.job);
            if (const auto* why = std::get_if<QString>(&opened))
                return refuse(*why);
            job = std::get<std::unique_ptr<JobStore>>(std::move(opened));
        } else {
            auto opened = batch_job::open({options_.csv, options_.job, options_.report});
            if (const auto* why = std::get_if<QString>(&opened))
                return refuse(*why);
            job = std::move(std::get<OpenedBatch>(opened).job);
        }
        // counts() can fail on its own; the message then names the job's location.
        const auto counts = job->counts();
        if (const auto* why = std::get_if<QString>(&counts))
            return refuse(QStringLiteral("the job %1: %2").arg(job->location().text(), *why));
        console::printOut(options_.json ? countsJson(std::get<JobCounts>(counts))
                                        : countsText(std::get<JobCounts>(counts)));
        emit done(ExitStatus::Done);
    }

private:
    // Every refusal here ends as BadInput, because this command never opens a port.
    void refuse(const QString& why) {
        console::printError(why);
        emit done(ExitStatus::BadInput);
    }
};

} // namespace

std::unique_ptr<CommandRun> jobStatusCommand(const CliOptions& options) {
    return std::make_unique<JobStatusRun>(options);
}
