#pragma once

#include <QString>
#include <variant>

// Where a provisioning job is kept: an SQLite file (by default beside the sheet), or a
// PostgreSQL database that several benches share.
struct JobLocation {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString path; // the SQLite file

    // PostgreSQL: what is left empty comes from libpq's own places (PGUSER, PGHOST, PGPORT; a
    // password from PGPASSWORD or ~/.pgpass, never from the command line).
    QString host; // a name, an address, or a folder that holds the server's Unix socket
    int port = -1;
    QString user;
    QString database;

    QString given; // as it was given: the file's path, or the URL (which holds no password)

    // How messages name it.
    QString text() const { return given; }
};

namespace job_location {

// "nodes.csv" gives "nodes.job.sqlite" beside it; a name without ".csv" gets ".job.sqlite".
QString defaultPath(const QString& csvPath);

// The text with any password left out, for saying why it was refused.
QString withoutPassword(const QString& text);

// "postgresql://USER@HOST[:PORT]/DBNAME", "postgresql:///DBNAME?host=/run/pg" (postgres:// too),
// or the path of an SQLite file; why it is refused otherwise.
std::variant<JobLocation, QString> parse(const QString& text);

} // namespace job_location
