#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

// A PostgreSQL server of the test's own, run from the installed postgresql package's programs: a
// fresh cluster in a temporary folder that listens only on a Unix socket in that folder, with one
// superuser ("tarvex", trusted without a password) and one empty database. The programs refuse
// to run as root, so under root they run as the package's `postgres` user (else `nobody`).
// Stopped, and its folder removed, when the object goes. POSIX only.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ok() const { return ok_; }
    // Why the server did not start or the last database was not created, with the server log's
    // tail.
    QString error() const { return error_; }

    // The folder that holds the socket: the host name that libpq and QPSQL take.
    QString socketDir() const { return dir_.path(); }
    // Nothing listened on TCP on this port when the server started, so a test can tell that the
    // server does not either.
    int port() const { return port_; }
    QString user() const { return QStringLiteral("tarvex"); }
    QString database() const { return QStringLiteral("tarvex_test"); }
    // postgresql://tarvex@/tarvex_test?host=<socketDir>&port=<port>
    QString url() const { return urlOf(database()); }

    // Creates another empty database and returns its URL; empty when that failed (see error()).
    QString createDatabase(const QString& name);

private:
    QString dataDir() const { return dir_.filePath(QStringLiteral("data")); }
    QString logFile() const { return dir_.filePath(QStringLiteral("server.log")); }
    QString program(const char* name) const;
    QString urlOf(const QString& database) const;

    bool findPrograms();
    bool chooseServerUser();
    bool writeSettings();
    bool start();
    bool isReady() const;
    void stop();
    static QProcessEnvironment childEnvironment();
    // Makes `process` run as the server's user when `asServerUser` and the caller is root.
    void dropPrivilegesIn(QProcess& process, bool asServerUser) const;
    // Runs a program from the package, as the server's user when `asServerUser`; false, with
    // error() telling why, when it fails, exits non-zero or outlasts `timeoutMs`.
    bool run(const QString& program, const QStringList& arguments, bool asServerUser,
             int timeoutMs);
    QString logTail() const;

    QTemporaryDir dir_;
    QProcess server_;
    QString binDir_;
    bool switchUser_ = false;
    uid_t serverUid_ = 0;
    gid_t serverGid_ = 0;
    int port_ = 0;
    bool ok_ = false;
    QString error_;
};
