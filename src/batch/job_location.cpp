#include "batch/job_location.h"

#include <QUrl>
#include <QUrlQuery>

namespace job_location {

QString defaultPath(const QString& csvPath) {
    QString base = csvPath;
    // Case is ignored: "Nodes.CSV" gives "Nodes.job.sqlite".
    if (base.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".job.sqlite");
}

QString withoutPassword(const QString& text) {
    QUrl url(text);
    // Plain paths and text that does not parse as an absolute URL come back unchanged.
    if (!url.isValid() || url.isRelative())
        return text;
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword);
}

std::variant<JobLocation, QString> parse(const QString& text) {
    JobLocation location;
    location.given = text;
    // Only these two prefixes select PostgreSQL; any other text, another URL included, is taken as
    // an SQLite path.
    const bool postgres = text.startsWith(QStringLiteral("postgresql://")) ||
                          text.startsWith(QStringLiteral("postgres://"));
    if (!postgres) {
        if (text.trimmed().isEmpty())
            return QStringLiteral("no job given: an SQLite file or postgresql://USER@HOST/DBNAME");
        location.path = text;
        return location;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("not a URL: %1").arg(url.errorString());
    // A password on the command line would stay in the shell's history and the process list.
    if (!url.password().isEmpty())
        return QStringLiteral("the URL holds a password: give it in PGPASSWORD or ~/.pgpass, "
                              "never on the command line");
    location.kind = JobLocation::Kind::Postgres;
    location.user = url.userName();
    location.host = url.host();
    // QUrl gives -1 when the URL names no port, which JobLocation keeps as unset.
    location.port = url.port();
    // Drops the path's leading '/': "/nodes" gives "nodes".
    location.database = url.path().mid(1);
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        bool number = false;
        if (name == u"password")
            return QStringLiteral("the URL holds a password: give it in PGPASSWORD or "
                                  "~/.pgpass, never on the command line");
        if (name == u"host") {
            location.host = value;
        } else if (name == u"port" && value.toInt(&number) > 0 && number) {
            location.port = value.toInt();
        } else if (name == u"user") {
            location.user = value;
        } else {
            return QStringLiteral("%1=%2 is not understood: give host=, port= or user=")
                .arg(name, value);
        }
    }
    if (location.database.isEmpty() || location.database.contains(u'/'))
        return QStringLiteral("no database named: postgresql://USER@HOST[:PORT]/DBNAME");
    return location;
}

} // namespace job_location
