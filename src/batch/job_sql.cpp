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

std::variant<QSqlQuery*, QString> Statements::run(const QString& sql,
                                                  const QList<QVariant>& values) {
    // A statement without values (BEGIN, a count) goes as it is: a server cannot prepare every
    // kind, and it is one round trip either way.
    std::shared_ptr<QSqlQuery>& query = prepared_[sql];
    if (!query) {
        query = std::make_shared<QSqlQuery>(db_);
        query->setForwardOnly(true);
        if (!values.isEmpty() && !query->prepare(sql)) {
            const QString why = query->lastError().text().simplified();
            prepared_.remove(sql);
            return why;
        }
    }
    query->finish();
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values[i]);
    // The drivers' words come on several lines; a status bar and a log line take one.
    if (!(values.isEmpty() ? query->exec(sql) : query->exec()))
        return query->lastError().text().simplified();
    return query.get();
}

std::optional<QString> Statements::execute(const QString& sql, const QList<QVariant>& values) {
    const auto done = run(sql, values);
    if (const auto* why = std::get_if<QString>(&done))
        return *why;
    return std::nullopt;
}

void Statements::finishAll() {
    for (const auto& query : std::as_const(prepared_))
        query->finish();
}

WriteTransaction::WriteTransaction(Statements& statements, JobLocation::Kind kind)
    : statements_(statements) {
    const auto failed =
        statements_.execute(kind == JobLocation::Kind::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN"));
    error_ = failed.value_or(QString());
    open_ = !failed;
}

WriteTransaction::~WriteTransaction() {
    if (!open_)
        return;
    statements_.finishAll();
    statements_.execute(QStringLiteral("ROLLBACK"));
}

std::optional<QString> WriteTransaction::commit() {
    open_ = false;
    statements_.finishAll();
    const auto failed = statements_.execute(QStringLiteral("COMMIT"));
    if (failed)
        statements_.execute(QStringLiteral("ROLLBACK"));
    return failed;
}

} // namespace job_sql
