#pragma once

#include "batch/job_location.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>

// The little SQL that differs between SQLite and PostgreSQL, and running statements with their
// values bound, their failure in words.
namespace job_sql {

// The store's clock in milliseconds since 1970, as an SQL expression.
QString nowMs(JobLocation::Kind kind);

// A text value, NULL when empty.
QVariant nullable(const QString& text);
// A text value, never NULL: an empty text is bound as such.
QVariant text(const QString& text);

// A connection's statements, each prepared once and kept: on a server every later run of it is
// one round trip, not three (prepare, run, let go).
class Statements {
public:
    explicit Statements(const QSqlDatabase& db) : db_(db) {}

    // Runs `sql` with `values` bound to its ? in order; the query to read (until the same
    // statement runs again), or why it failed.
    std::variant<QSqlQuery*, QString> run(const QString& sql, const QList<QVariant>& values = {});
    // Runs a statement whose rows are not wanted; why it failed, or nothing.
    std::optional<QString> execute(const QString& sql, const QList<QVariant>& values = {});
    // Lets go of every statement's rows: a transaction ends only once none is being read.
    void finishAll();

private:
    QSqlDatabase db_;
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
};

// A transaction that writes: on SQLite it takes the write lock at once (BEGIN IMMEDIATE), so
// that a second bench waits for it (the busy time-out) instead of failing halfway. Rolled back
// unless committed.
class WriteTransaction {
public:
    WriteTransaction(Statements& statements, JobLocation::Kind kind);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Why it could not begin, or an empty text.
    const QString& error() const { return error_; }
    // Why the commit failed, or nothing.
    std::optional<QString> commit();

private:
    Statements& statements_;
    QString error_;
    bool open_ = false;
};

} // namespace job_sql
