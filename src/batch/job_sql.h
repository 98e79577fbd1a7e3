#pragma once

#include "batch/job_location.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>

// The little SQL that differs between SQLite and PostgreSQL, and running a statement with its
// values bound, its failure in words.
namespace job_sql {

// The store's clock in milliseconds since 1970, as an SQL expression.
QString nowMs(JobLocation::Kind kind);

// A text value, NULL when empty.
QVariant nullable(const QString& text);
// A text value, never NULL: an empty text is bound as such.
QVariant text(const QString& text);

// Runs `sql` with `values` bound to its ? in order; the query to read, or why it failed.
std::variant<QSqlQuery, QString> run(const QSqlDatabase& db, const QString& sql,
                                     const QList<QVariant>& values = {});

// Runs a statement whose rows are not wanted; why it failed, or nothing.
std::optional<QString> execute(const QSqlDatabase& db, const QString& sql,
                               const QList<QVariant>& values = {});

// A transaction that writes: on SQLite it takes the write lock at once (BEGIN IMMEDIATE), so
// that a second bench waits for it (the busy time-out) instead of failing halfway. Rolled back
// unless committed.
class WriteTransaction {
public:
    WriteTransaction(const QSqlDatabase& db, JobLocation::Kind kind);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Why it could not begin, or an empty text.
    const QString& error() const { return error_; }
    // Why the commit failed, or nothing.
    std::optional<QString> commit();

private:
    QSqlDatabase db_;
    QString error_;
    bool open_ = false;
};

} // namespace job_sql
