#include "batch/job_sql.h"

#include <QSqlError>

namespace job_sql {

QString nowMs(JobLocation::Kind kind) {
    if (kind == JobLocation::Kind::Postgres)
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)");
    return QStringLiteral("CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER)");
}

QVariant nullable(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant text(const QString& text) {
    // A null QString would be bound as NULL.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

std::variant<QSqlQuery, QString> run(const QSqlDatabase& db, const QString& sql,
                                     const QList<QVariant>& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool ok = values.isEmpty() ? query.exec(sql) : [&] {
        if (!query.prepare(sql))
            return false;
        for (const QVariant& value : values)
            query.addBindValue(value);
        return query.exec();
    }();
    // The drivers' words come on several lines; a status bar and a log line take one.
    if (!ok)
        return query.lastError().text().simplified();
    return query;
}

std::optional<QString> execute(const QSqlDatabase& db, const QString& sql,
                               const QList<QVariant>& values) {
    const auto done = run(db, sql, values);
    if (const auto* why = std::get_if<QString>(&done))
        return *why;
    return std::nullopt;
}

WriteTransaction::WriteTransaction(const QSqlDatabase& db, JobLocation::Kind kind) : db_(db) {
    const auto failed =
        execute(db_, kind == JobLocation::Kind::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                       : QStringLiteral("BEGIN"));
    error_ = failed.value_or(QString());
    open_ = !failed;
}

WriteTransaction::~WriteTransaction() {
    if (open_)
        execute(db_, QStringLiteral("ROLLBACK"));
}

std::optional<QString> WriteTransaction::commit() {
    open_ = false;
    const auto failed = execute(db_, QStringLiteral("COMMIT"));
    if (failed)
        execute(db_, QStringLiteral("ROLLBACK"));
    return failed;
}

} // namespace job_sql
