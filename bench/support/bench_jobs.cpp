/*
 * Makes the batch benchmarks' made-up nodes: the sheet as text, parsed as the tool parses it,
 * written to a file, or turned into job rows that are all already programmed. Opening a job goes
 * through batch_job::openJob. Any refusal along the way ends the benchmark through qFatal instead
 * of being returned.
 */
#include "bench_jobs.h"

#include "batch/batch_job.h"

#include <QFile>

namespace bench_jobs {

namespace {

// Six hex digits of the node's number, so that 30,000 rows stay distinct.
QByteArray numbered(int number) {
    // rightJustified pads but does not cut, so 26 gives "00001A", and numbers above FFFFFF would
    // give seven digits.
    return QByteArray::number(number, 16).toUpper().rightJustified(6, '0');
}

} // namespace

QByteArray sheetText(int rows) {
    QByteArray text = "dev_eui;join_eui;app_key;nwk_s_key;app_s_key;dev_addr;id;name\n";
    // This is only a capacity estimate per row; a longer text still fits, it just grows.
    text.reserve(text.size() + qsizetype(rows) * 160);
    for (int n = 1; n <= rows; ++n) {
        const QByteArray tail = numbered(n);
        // Every credential ends in the row's tail, so rows differ, while join_eui is the same for
        // all: row 1 has dev_eui 0011223344000001 and dev_addr 26000001.
        text += "0011223344" + tail + ";70B3D57ED00006A2;00112233445566778899AABBCC" + tail +
                ";000102030405060708090A0B0C" + tail + ";A0112233445566778899AABBCC" + tail +
                ";26" + tail + ";N-" + QByteArray::number(n) + ";Pump " + QByteArray::number(n) +
                '\n';
    }
    return text;
}

NodeSheet sheet(int rows) {
    // The same text that writeSheet puts in a file, so both give the same rows.
    auto parsed = node_sheet::fromText(sheetText(rows));
    if (const auto* refusal = std::get_if<QString>(&parsed))
        qFatal("the benchmark's sheet is refused: %s", qPrintable(*refusal));
    return std::get<NodeSheet>(std::move(parsed));
}

QString writeSheet(const QString& path, int rows) {
    const QByteArray text = sheetText(rows);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("could not write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return path;
}

QList<JobRow> programmedRows(int rows) {
    const NodeSheet nodes = sheet(rows);
    QList<JobRow> programmed;
    programmed.reserve(rows);
    for (const NodeRow& node : nodes.rows) {
        JobRow row;
        row.devEui = node.devEui;
        row.row = node.row;
        row.id = node.id;
        row.name = node.name;
        row.credentials = node.credentials;
        // As the job keeps the sheet's row: a credential's value lives in `credentials` only.
        for (qsizetype c = 0; c < nodes.header.size(); ++c) {
            // A column whose lowercased header names a credential gets no value in `fields`. Any
            // other column carries its cell's text, which is empty when the row has fewer cells,
            // since QList::value gives a default.
            const bool credential = node_sheet::credentialOf(nodes.header[c].toLower()).has_value();
            row.fields.append(
                {nodes.header[c], credential ? std::nullopt : std::optional(node.cells.value(c))});
        }
        // Every row gets the same finished state: programmed, result "ok", station "bench-1".
        row.programmed = true;
        row.lastResult = QStringLiteral("ok");
        row.lastStation = QStringLiteral("bench-1");
        programmed.append(row);
    }
    return programmed;
}

QString freshDevEui() {
    // Every dev_eui that sheetText makes starts with 0011223344, so this one matches no row.
    return QStringLiteral("70B3D57ED0001234"); // what tarvex-devsim holds until it is programmed
}

std::unique_ptr<JobStore> open(const QString& jobText) {
    auto opened = batch_job::openJob(jobText);
    if (const auto* why = std::get_if<QString>(&opened))
        qFatal("could not open the job: %s", qPrintable(*why));
    // The store is moved out of the variant; the caller owns it.
    return std::get<std::unique_ptr<JobStore>>(std::move(opened));
}

} // namespace bench_jobs
