/*
 * Keeps a provisioning job in SQLite or PostgreSQL so that several benches can share it. Each
 * sheet node is a row of tarvex_nodes, and each programming attempt is a row of tarvex_attempts.
 * open connects and makes or checks the schema, and addSheet takes rows in. claimNext or claim
 * gives a bench one free row with a timed claim and a new attempt, and finish, refuseNode or
 * release then end that attempt. Every write runs in a WriteTransaction through the shared
 * Statements cache, and every time is taken from the store's clock, never from a bench's.
 */
#include "batch/job_store.h"

#include "batch/job_sql.h"
#include "device/config_blocks.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

using job_sql::nullable;
using job_sql::WriteTransaction;

namespace {

// The job's columns of the five credentials after dev_eui, in the order of kCredentials.
constexpr std::array<const char*, 5> kCredentialColumns = {"join_eui", "app_key", "nwk_s_key",
                                                           "app_s_key", "dev_addr"};
// Local time in ISO 8601 with its UTC offset written out; attempts record their start and end this
// way.
QString nowText() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

// An absent credential gives a null QString, which nullable binds as NULL and which equals the
// empty text that a NULL column reads back as in checkAgainstJob.
QString hexOf(const std::optional<QByteArray>& value) {
    return value ? QString::fromLatin1(value->toHex().toUpper()) : QString();
}

// The sheet's row as the job keeps it: [column, value] pairs, a credential's as [column] alone.
QString fieldsText(const NodeSheet& sheet, const NodeRow& row) {
    // A credential column keeps only its name, so sheet_fields never holds a key; the values go to
    // the job's credential columns.
    QJsonArray fields;
    for (qsizetype c = 0; c < sheet.header.size(); ++c) {
        const QString& column = sheet.header[c];
        const bool credential = node_sheet::credentialOf(column.toLower()).has_value();
        fields.append(credential ? QJsonArray{column} : QJsonArray{column, row.cells.value(c)});
    }
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

QList<std::pair<QString, std::optional<QString>>> fieldsOf(const QString& text) {
    QList<std::pair<QString, std::optional<QString>>> fields;
    // Text that is not a JSON array gives no fields; a pair of one element gives a column with
    // std::nullopt.
    for (const QJsonValue& field : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonArray pair = field.toArray();
        fields.append({pair.at(0).toString(),
                       pair.size() > 1 ? std::optional(pair.at(1).toString()) : std::nullopt});
    }
    return fields;
}

// claimed_by is shown only while the claim has not lapsed, so a lapsed claim reads as NULL and
// claimedBy as empty. The column order must match the indexes that rowFrom reads.
QString selectedColumns(JobLocation::Kind kind) {
    return QStringLiteral("dev_eui, row_number, node_id, node_name, join_eui, app_key, nwk_s_key, "
                          "app_s_key, dev_addr, sheet_fields, programmed, "
                          "CASE WHEN claimed_until >= %1 THEN claimed_by END, last_result, "
                          "last_station")
        .arg(job_sql::nowMs(kind));
}

JobRow rowFrom(const QSqlQuery& query) {
    JobRow row;
    row.devEui = query.value(0).toString();
    row.row = query.value(1).toInt();
    row.id = query.value(2).toString();
    row.name = query.value(3).toString();
    // dev_eui is credential 0 and is rebuilt from the key column. Columns 4 to 8 fill credentials
    // 1 to 5 in kCredentialColumns order, and a NULL leaves that credential unset.
    row.credentials[0] = QByteArray::fromHex(row.devEui.toLatin1());
    for (std::size_t i = 0; i < kCredentialColumns.size(); ++i) {
        if (!query.isNull(int(4 + i)))
            row.credentials[i + 1] = QByteArray::fromHex(query.value(int(4 + i)).toByteArray());
    }
    row.fields = fieldsOf(query.value(9).toString());
    row.programmed = query.value(10).toInt() != 0;
    row.claimedBy = query.value(11).toString();
    row.lastResult = query.value(12).toString();
    row.lastStation = query.value(13).toString();
    return row;
}

// The statements are split on ';' by makeSchema, so none may hold one. claimed_until and
// changed_ms are milliseconds of the store's clock, and claim_attempt ties a row's claim to one
// attempt_id.
QString schemaText(JobLocation::Kind kind) {
    const QString serial = kind == JobLocation::Kind::Postgres
                               ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                               : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    return QStringLiteral(
               "CREATE TABLE tarvex_job (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
               "CREATE TABLE tarvex_nodes (dev_eui TEXT PRIMARY KEY, row_number INTEGER NOT NULL,"
               " node_id TEXT NOT NULL, node_name TEXT NOT NULL, join_eui TEXT, app_key TEXT,"
               " nwk_s_key TEXT, app_s_key TEXT, dev_addr TEXT, sheet_fields TEXT NOT NULL,"
               " programmed INTEGER NOT NULL DEFAULT 0, claimed_by TEXT, claimed_until BIGINT,"
               " claim_attempt BIGINT, last_result TEXT, last_station TEXT,"
               " changed_ms BIGINT NOT NULL);"
               "CREATE INDEX tarvex_nodes_order ON tarvex_nodes (programmed, row_number, dev_eui);"
               "CREATE INDEX tarvex_nodes_changed ON tarvex_nodes (changed_ms);"
               "CREATE TABLE tarvex_attempts (attempt_id %1, dev_eui TEXT NOT NULL,"
               " station TEXT NOT NULL, result TEXT, model TEXT, started TEXT NOT NULL,"
               " ended TEXT);"
               "CREATE INDEX tarvex_attempts_node ON tarvex_attempts (dev_eui)")
        .arg(serial);
}

// A fresh connection name for every store: Qt keeps connections by name, per process.
QString uniqueConnectionName() {
    // An atomic counter keeps names distinct even when stores are made on several threads.
    static QAtomicInt next;
    return QStringLiteral("tarvex-job-%1").arg(next.fetchAndAddRelaxed(1));
}

// The SQLite file is made before SQLite opens it, so that it is readable by its owner only from
// the start (SQLite gives its journal files the same permissions).
std::optional<QString> createOwnerOnly(const QString& path) {
    QFile file(path);
    if (file.exists())
        return std::nullopt;
    // NewOnly fails when the file appeared after the exists check; that is no error, since the
    // file is then there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        !file.exists())
        return QStringLiteral("%1 could not be created: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace

JobStore::JobStore(JobLocation location)
    : location_(std::move(location)), connectionName_(uniqueConnectionName()) {}

// The statements hold queries on the connection, so they and db_ go first; removeDatabase wants no
// handle on the connection still alive.
JobStore::~JobStore() {
    statements_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

std::variant<std::unique_ptr<JobStore>, QString> JobStore::open(const JobLocation& location) {
    std::unique_ptr<JobStore> store(new JobStore(location));
    // On either failure the half-made store is destroyed here, which removes its connection again.
    if (const auto why = store->connect())
        return QStringLiteral("the job %1 could not be opened: %2").arg(location.text(), *why);
    if (const auto why = store->prepareSchema())
        return QStringLiteral("the job %1: %2").arg(location.text(), *why);
    return store;
}

std::optional<QString> JobStore::connect() {
    const bool sqlite = location_.kind == JobLocation::Kind::Sqlite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return QStringLiteral("Qt's %1 driver is not installed (Debian: %2)")
            .arg(driver,
                 sqlite ? QStringLiteral("libqt6sql6-sqlite") : QStringLiteral("libqt6sql6-psql"));
    db_ = QSqlDatabase::addDatabase(driver, connectionName_);
    statements_ = std::make_unique<job_sql::Statements>(db_);
    if (sqlite) {
        if (const auto why = createOwnerOnly(location_.path))
            return why;
        db_.setDatabaseName(location_.path);
        // A second bench waits for the first's write instead of failing.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        db_.setHostName(location_.host);
        // A port of -1 leaves the port to the driver and libpq.
        if (location_.port > 0)
            db_.setPort(location_.port);
        db_.setUserName(location_.user);
        db_.setDatabaseName(location_.database);
        // libpq's connect_timeout is in seconds, so an unreachable server is given up after 10.
        db_.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db_.open())
        return db_.lastError().text().simplified();
    if (sqlite) {
        // Readers never wait for a writer, and a write is on disk before it counts.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            if (const auto why = statements_->execute(QLatin1String(pragma)))
                return why;
        }
    }
    return std::nullopt;
}

std::optional<QString> JobStore::prepareSchema() {
    // Checking and making the schema share one write transaction, so a second bench opening the
    // same new file waits, then finds the tables made.
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return transaction.error();
    if (location_.kind == JobLocation::Kind::Postgres) {
        // Two benches that start a new job at once make its tables once.
        if (const auto why =
                statements_->execute(QStringLiteral("SELECT pg_advisory_xact_lock(7305)")))
            return why;
    }
    // A job without tarvex_job is taken as new; isNew_ is then set and the schema committed.
    if (!db_.tables().contains(QStringLiteral("tarvex_job"))) {
        if (const auto why = makeSchema())
            return why;
        isNew_ = true;
        return transaction.commit();
    }
    auto version = statements_->run(
        QStringLiteral("SELECT value FROM tarvex_job WHERE name = 'schema_version'"));
    if (const auto* why = std::get_if<QString>(&version))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(version);
    if (!query.next())
        return QStringLiteral("it holds no schema version; it is not a provisioning job");
    const int found = query.value(0).toInt();
    // An older version is accepted as it stands; only a newer one is refused.
    if (found > kSchemaVersion)
        return QStringLiteral("it was made by a newer tarvex (schema version %1; this one knows "
                              "up to %2): use that version or newer")
            .arg(found)
            .arg(kSchemaVersion);
    return transaction.commit();
}

std::optional<QString> JobStore::makeSchema() {
    // Six statements, three tables and three indexes; with no trailing ';' there is no empty one,
    // and each runs unprepared as it binds nothing.
    for (const QString& statement : schemaText(location_.kind).split(u';')) {
        if (const auto why = statements_->execute(statement))
            return why;
    }
    return statements_->execute(
        QStringLiteral("INSERT INTO tarvex_job (name, value) VALUES ('schema_version', ?)"),
        {QString::number(kSchemaVersion)});
}

std::optional<QString> JobStore::addSheet(const NodeSheet& sheet) {
    // Opened again, a sheet is mostly in the job already: those rows are checked by reading
    // alone, and the write lock is taken only when there are rows to add.
    QList<const NodeRow*> fresh;
    // The read-only pass fills fresh with rows whose dev_eui the job does not yet hold.
    if (const auto why = checkAgainstJob(sheet, sheet.rows, &fresh))
        return why;
    if (fresh.isEmpty())
        return std::nullopt;
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return transaction.error();
    if (const auto why = insertRows(sheet, fresh))
        return why;
    // Another bench may have taken the same rows in meanwhile, with its own credentials.
    QList<NodeRow> added;
    for (const NodeRow* row : fresh)
        added.append(*row);
    // ON CONFLICT DO NOTHING keeps a row another bench inserted meanwhile, so checking again
    // catches differing credentials, and returning here rolls back this bench's inserts.
    if (const auto why = checkAgainstJob(sheet, added, nullptr))
        return why;
    return transaction.commit();
}

std::optional<QString> JobStore::checkAgainstJob(const NodeSheet& sheet, const QList<NodeRow>& rows,
                                                 QList<const NodeRow*>* fresh) {
    // A row that was there before keeps what it was taken in with; its credentials must be the
    // sheet's, or two nodes would be told apart by nothing the network server knows.
    QHash<QString, const NodeRow*> byDevEui;
    // A dev_eui that appears twice in rows keeps only its last row, as insert replaces.
    for (const NodeRow& row : rows)
        byDevEui.insert(row.devEui, &row);
    auto held = statements_->run(QStringLiteral("SELECT dev_eui, join_eui, app_key, nwk_s_key, "
                                                "app_s_key, dev_addr FROM tarvex_nodes"));
    if (const auto* why = std::get_if<QString>(&held))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(held);
    while (query.next()) {
        // take removes each row the job already holds, so what stays in byDevEui afterwards is new
        // to the job.
        const NodeRow* row = byDevEui.take(query.value(0).toString());
        if (!row)
            continue;
        // Starts at 1 because dev_eui is the key; query column i holds credential i. A credential
        // present on one side and absent on the other also differs.
        for (std::size_t i = 1; i < row->credentials.size(); ++i) {
            if (query.value(int(i)).toString() != hexOf(row->credentials[i]))
                return QStringLiteral("dev_eui %1 (row %2) is in the job with other "
                                      "credentials (%3 differs); nothing was sent")
                    .arg(row->devEui)
                    .arg(row->row)
                    .arg(sheet.columns[i].isEmpty() ? QLatin1String(node_sheet::kColumns[i])
                                                    : sheet.columns[i]);
        }
    }
    // Walks rows rather than the hash, so fresh keeps the sheet's order.
    if (fresh) {
        for (const NodeRow& row : rows) {
            if (byDevEui.contains(row.devEui))
                fresh->append(&row);
        }
    }
    return std::nullopt;
}

std::optional<QString> JobStore::insertRows(const NodeSheet& sheet,
                                            const QList<const NodeRow*>& rows) {
    // A row taken in is no change for the benches that follow the job to show (changed_ms 0).
    // SQLite takes one prepared row at a time best; PostgreSQL a hundred at a time, as each
    // statement is a round trip.
    const qsizetype perStatement = location_.kind == JobLocation::Kind::Sqlite ? 1 : 100;
    const QString tuple = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    QSqlQuery query(db_);
    QString prepared;
    // On PostgreSQL 250 rows give statements of 100, 100 and 50 tuples; only the last differs in
    // text and is prepared again. On SQLite the one-tuple statement is prepared once.
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype end = std::min<qsizetype>(first + perStatement, rows.size());
        QStringList tuples;
        for (qsizetype r = first; r < end; ++r)
            tuples << tuple;
        const QString sql =
            QStringLiteral("INSERT INTO tarvex_nodes (dev_eui, row_number, node_id, node_name, "
                           "join_eui, app_key, nwk_s_key, app_s_key, dev_addr, sheet_fields, "
                           "changed_ms) VALUES %1 ON CONFLICT (dev_eui) DO NOTHING")
                .arg(tuples.join(QStringLiteral(", ")));
        if (sql != prepared) {
            if (!query.prepare(sql))
                return query.lastError().text().simplified();
            prepared = sql;
        }
        // Binding order follows the column list: key, row, id, name, five credentials, then the
        // sheet's fields.
        for (qsizetype r = first; r < end; ++r) {
            const NodeRow& row = *rows[r];
            query.addBindValue(row.devEui);
            query.addBindValue(row.row);
            query.addBindValue(job_sql::text(row.id));
            query.addBindValue(job_sql::text(row.name));
            for (std::size_t i = 1; i < row.credentials.size(); ++i)
                query.addBindValue(nullable(hexOf(row.credentials[i])));
            query.addBindValue(fieldsText(sheet, row));
        }
        if (!query.exec())
            return query.lastError().text().simplified();
    }
    return std::nullopt;
}

// Takes an earlier-format report into the job. Each "ok" line marks its row programmed by
// kEarlierReportStation and gets an attempt whose start and end are the line's time.
std::optional<QString> JobStore::takeEarlierReport(const QList<ReportLine>& lines) {
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return transaction.error();
    const QString now = job_sql::nowMs(location_.kind);
    for (const ReportLine& line : lines) {
        if (!line.ok())
            continue;
        auto marked =
            statements_->run(QStringLiteral("UPDATE tarvex_nodes SET programmed = 1, last_result = "
                                            "'ok', last_station = ?, changed_ms = %1 WHERE dev_eui "
                                            "= ? AND programmed = 0")
                                 .arg(now),
                             {QLatin1String(kEarlierReportStation), line.devEui});
        if (const auto* why = std::get_if<QString>(&marked))
            return *why;
        // Only a row that is in the job and still unprogrammed is changed, so a second "ok" line
        // for the same dev_eui adds no second attempt.
        if (std::get<QSqlQuery*>(marked)->numRowsAffected() != 1)
            continue; // not in the sheet, or taken in once already
        const auto recorded = statements_->run(
            QStringLiteral("INSERT INTO tarvex_attempts (dev_eui, station, result, model, "
                           "started, ended) VALUES (?, ?, 'ok', ?, ?, ?)"),
            {line.devEui, QLatin1String(kEarlierReportStation), line.model, line.time, line.time});
        if (const auto* why = std::get_if<QString>(&recorded))
            return *why;
    }
    return transaction.commit();
}

// No condition: the first free row in row order.
ClaimOutcome JobStore::claimNext(const QString& station, int lapseS) {
    return claimWhere({}, {}, station, lapseS);
}

ClaimOutcome JobStore::claim(const QString& devEui, const QString& station, int lapseS) {
    // Reading first lets a missing or programmed row be refused by name. claimWhere repeats the
    // conditions inside its transaction, so a change made in between is still caught.
    const auto found = selectRows(QStringLiteral("dev_eui = ?"), {devEui});
    if (const auto* why = std::get_if<QString>(&found))
        return {ClaimOutcome::Kind::Failed, {}, *why};
    const QList<JobRow>& rows = std::get<QList<JobRow>>(found);
    if (rows.isEmpty())
        return {
            ClaimOutcome::Kind::Refused, {}, QStringLiteral("%1 is not in the job").arg(devEui)};
    if (rows.first().programmed)
        return {ClaimOutcome::Kind::Refused,
                {},
                QStringLiteral("the job lists it as programmed (%1)").arg(devEui)};
    ClaimOutcome outcome = claimWhere(QStringLiteral("dev_eui = ?"), {devEui}, station, lapseS);
    // The row exists and was unprogrammed when read, so finding none means another bench holds it.
    // holder was read before the transaction and may be empty, hence "another bench".
    if (outcome.kind == ClaimOutcome::Kind::NoneLeft) {
        const QString holder = rows.first().claimedBy;
        outcome = {ClaimOutcome::Kind::Refused,
                   {},
                   QStringLiteral("%1 is being programmed by %2")
                       .arg(devEui, holder.isEmpty() ? QStringLiteral("another bench") : holder)};
    }
    return outcome;
}

ClaimOutcome JobStore::claimWhere(const QString& condition, const QList<QVariant>& values,
                                  const QString& station, int lapseS) {
    const auto failed = [](const QString& why) {
        return ClaimOutcome{ClaimOutcome::Kind::Failed, {}, why};
    };
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return failed(transaction.error());
    const bool postgres = location_.kind == JobLocation::Kind::Postgres;
    // now is an SQL expression placed in the text, so every time is the store's. A claim counts
    // while claimed_until is at least now. On PostgreSQL SKIP LOCKED also passes over a row that
    // another transaction is claiming, while on SQLite BEGIN IMMEDIATE already runs claims one at
    // a time.
    const QString now = job_sql::nowMs(location_.kind);
    // Another bench's claim is passed over, not waited for.
    auto next = statements_->run(
        QStringLiteral("SELECT %1 FROM tarvex_nodes WHERE programmed = 0 AND "
                       "(claimed_until IS NULL OR claimed_until < %2)%3 ORDER BY "
                       "programmed, row_number, dev_eui LIMIT 1%4")
            .arg(selectedColumns(location_.kind), now,
                 condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition,
                 postgres ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString()),
        values);
    if (const auto* why = std::get_if<QString>(&next))
        return failed(*why);
    QSqlQuery& query = *std::get<QSqlQuery*>(next);
    if (!query.next())
        return {ClaimOutcome::Kind::NoneLeft, {}, {}};
    JobClaim claim{rowFrom(query), 0, station};
    // The select's rows are let go before the insert runs.
    query.finish();
    auto attempt =
        statements_->run(QStringLiteral("INSERT INTO tarvex_attempts (dev_eui, station, started) "
                                        "VALUES (?, ?, ?) RETURNING attempt_id"),
                         {claim.row.devEui, station, nowText()});
    if (const auto* why = std::get_if<QString>(&attempt))
        return failed(*why);
    QSqlQuery& inserted = *std::get<QSqlQuery*>(attempt);
    if (!inserted.next())
        return failed(QStringLiteral("the attempt got no number"));
    // The attempt's number becomes claim_attempt, which lets endAttempt and release tell this
    // claim from a later one on the same row.
    claim.attempt = inserted.value(0).toLongLong();
    inserted.finish();
    // The claim lasts lapseS seconds: 90 sets claimed_until to now + 90000. The qint64 keeps a
    // large lapse from overflowing int.
    const auto held =
        statements_->run(QStringLiteral("UPDATE tarvex_nodes SET claimed_by = ?, claimed_until = "
                                        "%1 + ?, claim_attempt = ?, changed_ms = %1 WHERE "
                                        "dev_eui = ?")
                             .arg(now),
                         {station, qint64(lapseS) * 1000, claim.attempt, claim.row.devEui});
    if (const auto* why = std::get_if<QString>(&held))
        return failed(*why);
    if (const auto why = transaction.commit())
        return failed(*why);
    // claim.row was read before the update, so its holder is set here to match.
    claim.row.claimedBy = station;
    return {ClaimOutcome::Kind::Claimed, claim, {}};
}

std::optional<QString> JobStore::finish(const JobClaim& claim, const QString& result,
                                        const QString& model) {
    // Ends the attempt and records its result on the row.
    return endAttempt(claim, result, model, true);
}

std::optional<QString> JobStore::refuseNode(const JobClaim& claim, const QString& result,
                                            const QString& model) {
    // Ends the attempt and frees the claim, but leaves programmed, last_result and last_station as
    // they were.
    return endAttempt(claim, result, model, false);
}

std::optional<QString> JobStore::endAttempt(const JobClaim& claim, const QString& result,
                                            const QString& model, bool rowResult) {
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return transaction.error();
    const auto recorded =
        statements_->run(QStringLiteral("UPDATE tarvex_attempts SET result = ?, model = ?, "
                                        "ended = ? WHERE attempt_id = ?"),
                         {result, nullable(model), nowText(), claim.attempt});
    if (const auto* why = std::get_if<QString>(&recorded))
        return *why;
    QList<QVariant> values;
    // The values follow the placeholders in order. With a row result come its three values first;
    // then claim.attempt three times for the CASE tests, then dev_eui. "ok" binds 1 and sets
    // programmed. "no reply" binds 0 and keeps programmed as it was, so an earlier success is not
    // undone.
    if (rowResult)
        values << (result == u"ok" ? 1 : 0) << result << claim.station;
    values << claim.attempt << claim.attempt << claim.attempt << claim.row.devEui;
    // A claim that lapsed and went to another bench stays that bench's.
    const auto released = statements_->run(
        QStringLiteral("UPDATE tarvex_nodes SET %1changed_ms = %2, claimed_by = CASE WHEN "
                       "claim_attempt = ? THEN NULL ELSE claimed_by END, claimed_until = CASE "
                       "WHEN claim_attempt = ? THEN NULL ELSE claimed_until END, claim_attempt = "
                       "CASE WHEN claim_attempt = ? THEN NULL ELSE claim_attempt END WHERE "
                       "dev_eui = ?")
            .arg(rowResult ? QStringLiteral("programmed = CASE WHEN ? = 1 THEN 1 ELSE programmed "
                                            "END, last_result = ?, last_station = ?, ")
                           : QString(),
                 job_sql::nowMs(location_.kind)),
        values);
    if (const auto* why = std::get_if<QString>(&released))
        return *why;
    return transaction.commit();
}

// Removes the attempt as if it had never been made, and clears the claim only while it is still
// this attempt's.
std::optional<QString> JobStore::release(const JobClaim& claim) {
    WriteTransaction transaction(*statements_, location_.kind);
    if (!transaction.error().isEmpty())
        return transaction.error();
    for (const auto& [sql, values] :
         {std::pair{QStringLiteral("DELETE FROM tarvex_attempts WHERE attempt_id = ?"),
                    QList<QVariant>{claim.attempt}},
          std::pair{QStringLiteral("UPDATE tarvex_nodes SET claimed_by = NULL, claimed_until = "
                                   "NULL, claim_attempt = NULL, changed_ms = %1 WHERE dev_eui = ? "
                                   "AND claim_attempt = ?")
                        .arg(job_sql::nowMs(location_.kind)),
                    QList<QVariant>{claim.row.devEui, claim.attempt}}}) {
        if (const auto why = statements_->execute(sql, values))
            return why;
    }
    return transaction.commit();
}

std::variant<std::optional<int>, QString> JobStore::rowProgrammedAs(const QString& devEui) {
    auto found =
        statements_->run(QStringLiteral("SELECT row_number FROM tarvex_nodes WHERE dev_eui = ? AND "
                                        "programmed = 1"),
                         {devEui});
    if (const auto* why = std::get_if<QString>(&found))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(found);
    // No row is found when the dev_eui is not in the job or not programmed; both give
    // std::nullopt.
    const std::optional<int> row =
        query.next() ? std::optional<int>(query.value(0).toInt()) : std::nullopt;
    // A statement left open holds SQLite's view of the job as it was: later reads would miss what
    // other benches wrote since, and this bench's next write would find the job locked.
    query.finish();
    return row;
}

std::variant<QList<JobRow>, QString> JobStore::rows() {
    return selectRows({}, {});
}

std::variant<QList<JobRow>, QString> JobStore::programmedRows() {
    return selectRows(QStringLiteral("programmed = 1"), {});
}

std::variant<JobChanges, QString> JobStore::changesSince(qint64 sinceMs) {
    // The store's clock and the row count come from one statement. nowMs is the moment of this
    // poll, a point a later call can start from.
    auto clock = statements_->run(QStringLiteral("SELECT %1, COUNT(*) FROM tarvex_nodes")
                                      .arg(job_sql::nowMs(location_.kind)));
    if (const auto* why = std::get_if<QString>(&clock))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(clock);
    JobChanges changes;
    if (query.next()) {
        changes.nowMs = query.value(0).toLongLong();
        changes.rowCount = query.value(1).toInt();
    }
    query.finish(); // as in rowProgrammedAs: the window's poll must not freeze its view
    // A claim that lapsed meanwhile changed nothing in the row, but what it shows.
    auto changed = selectRows(QStringLiteral("changed_ms >= ? OR (claimed_until >= ? AND "
                                             "claimed_until <= %1)")
                                  .arg(job_sql::nowMs(location_.kind)),
                              {sinceMs, sinceMs});
    // A row is returned when it changed at or after sinceMs, or when its claim ran out between
    // sinceMs and now. With >= a change at exactly sinceMs is sent again rather than missed.
    if (const auto* why = std::get_if<QString>(&changed))
        return *why;
    changes.rows = std::get<QList<JobRow>>(std::move(changed));
    return changes;
}

std::variant<JobCounts, QString> JobStore::counts() {
    const QString now = job_sql::nowMs(location_.kind);
    // One pass counts programmed rows, rows under a live claim, and unclaimed rows with a last
    // result, along with all rows. The conditions do not overlap, so no row is counted twice.
    auto states = statements_->run(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN programmed = 1 THEN 1 ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN programmed = 0 AND claimed_until >= %1 THEN 1 ELSE 0 "
            "END), 0), COALESCE(SUM(CASE WHEN programmed = 0 AND (claimed_until IS NULL "
            "OR claimed_until < %1) AND last_result IS NOT NULL THEN 1 ELSE 0 END), 0), "
            "COUNT(*) FROM tarvex_nodes")
            .arg(now));
    if (const auto* why = std::get_if<QString>(&states))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(states);
    JobCounts counts;
    if (query.next()) {
        counts.ok = query.value(0).toInt();
        counts.claimed = query.value(1).toInt();
        counts.failed = query.value(2).toInt();
        // What is left has never been tried and is unclaimed: 10 rows with 4 ok, 1 claimed and 2
        // failed leave 3 pending.
        counts.pending = query.value(3).toInt() - counts.ok - counts.claimed - counts.failed;
    }
    query.finish(); // as in rowProgrammedAs
    // For each station: distinct nodes with an ok attempt, and attempts that ended otherwise. An
    // attempt still open has a NULL result and counts in neither.
    auto stations = statements_->run(
        QStringLiteral("SELECT station, COUNT(DISTINCT CASE WHEN result = 'ok' THEN dev_eui "
                       "END), SUM(CASE WHEN result IS NOT NULL AND result <> 'ok' THEN 1 "
                       "ELSE 0 END) FROM tarvex_attempts GROUP BY station ORDER BY station"));
    if (const auto* why = std::get_if<QString>(&stations))
        return *why;
    QSqlQuery& byStation = *std::get<QSqlQuery*>(stations);
    while (byStation.next())
        counts.stations.append({byStation.value(0).toString(), byStation.value(1).toInt(),
                                byStation.value(2).toInt()});
    return counts;
}

std::variant<QList<JobRow>, QString> JobStore::selectRows(const QString& condition,
                                                          const QList<QVariant>& values) {
    // The condition is placed in the text as it is, and values are bound to its placeholders; rows
    // come in row_number order, then by dev_eui.
    auto found = statements_->run(
        QStringLiteral("SELECT %1 FROM tarvex_nodes%2 ORDER BY row_number, dev_eui")
            .arg(selectedColumns(location_.kind),
                 condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition),
        values);
    if (const auto* why = std::get_if<QString>(&found))
        return *why;
    QSqlQuery& query = *std::get<QSqlQuery*>(found);
    QList<JobRow> rows;
    while (query.next())
        rows.append(rowFrom(query));
    return rows;
}
