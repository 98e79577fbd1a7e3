/*
 * Starts one PostgreSQL server for the whole test case and checks it through Qt's QPSQL driver:
 * rows round-trip, the socket belongs to a non-root user, no TCP port answers, the URL names the
 * socket folder, createDatabase makes empty databases and refuses taken names, two servers stay
 * apart, and destruction stops the postmaster and removes its folder. Each check opens its own
 * Connection, which unregisters its named Qt connection when it goes out of scope. The helpers
 * find the socket file and the postmaster's PID from the socket folder and port, and tell a live
 * process from a zombie.
 */
#include "postgres_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

// The tests' own PostgreSQL server, reached the way the tool reaches a shared job store: Qt SQL's
// QPSQL driver over the server's private Unix socket. Under root, as in CI, the server runs as an
// unprivileged user; otherwise as the caller.
class PostgresServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storesAndReadsRows();
    void runsAsAnUnprivilegedUser();
    void listensOnNoTcpPort();
    void urlNamesTheSocket();
    void createsFreshDatabases();
    void refusesADatabaseThatExists();
    void twoServersRunApart();
    void stopsAndCleansUpWhenDestroyed();

private:
    // Shared by the slots: made in initTestCase, which stops the run when it is not ok, and
    // destroyed in cleanupTestCase; twoServersRunApart and stopsAndCleansUpWhenDestroyed make
    // servers of their own besides.
    std::unique_ptr<PostgresServer> server_;
};

namespace {

// A named QPSQL connection, removed again when it goes so that every check opens its own.
class Connection {
public:
    // Opens at once; a failure is kept in opened_ and error_ rather than thrown, so a check can
    // print the driver's message. Each object takes the next name pg1, pg2, … from count_, so live
    // connections do not share one registry entry.
    Connection(const QString& host, int port, const QString& user, const QString& database)
        : name_(QStringLiteral("pg%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(user);
        db.setDatabaseName(database);
        // A server that does not answer must fail the check, not hang it.
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        opened_ = db.open();
        error_ = db.lastError().text();
    }
    // The host is the socket folder, not a network name: libpq takes a host that is an absolute
    // path as the directory of a Unix socket.
    Connection(const PostgresServer& server, const QString& database)
        : Connection(server.socketDir(), server.port(), server.user(), database) {}
    // A QSqlQuery on this connection must be gone first, which is why each check declares its
    // query after its Connection.
    ~Connection() { QSqlDatabase::removeDatabase(name_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool opened() const { return opened_; }
    QString error() const { return error_; }
    // false: returns the registered connection without opening it again, so after the server
    // stops, queries fail instead of reconnecting.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // The first column of the one row that `sql` returns; an invalid value when it fails.
    QVariant value(const QString& sql) const {
        QSqlQuery query(db());
        // An exec error and an empty result both give an invalid QVariant, which
        // stopsAndCleansUpWhenDestroyed relies on.
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

private:
    // Inline static, so one counter serves every Connection in the program.
    static inline int count_ = 0;
    QString name_;
    bool opened_ = false;
    QString error_;
};

QString socketPath(const PostgresServer& server) {
    // PostgreSQL names the socket after the port, e.g. .s.PGSQL.5433 inside the socket folder for
    // port 5433.
    return QDir(server.socketDir()).filePath(QStringLiteral(".s.PGSQL.%1").arg(server.port()));
}

// The postmaster's process ID: the first line of the lock file beside its socket.
pid_t postmasterPid(const PostgresServer& server) {
    QFile lock(socketPath(server) + QStringLiteral(".lock"));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // 0 both for a missing file and for a line that does not parse as a number, so callers check
    // for a value above 1.
    return lock.readLine().trimmed().toInt();
}

// A process that has ended but was not reaped yet (a zombie) counts as gone.
bool isRunning(pid_t pid) {
    // Signal 0 only probes the process: EPERM means it exists under another user, as when the
    // server runs unprivileged; any other error, such as ESRCH, means it is gone.
    if (::kill(pid, 0) != 0)
        return errno == EPERM;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without a readable /proc entry the process is taken as running, since kill already found it.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state letter follows the last ") ", because the command name in parentheses may itself
    // hold spaces or parentheses; with no match lastIndexOf gives -1 and state becomes 1.
    const qsizetype state = line.lastIndexOf(") ") + 2;
    // A state below 2 or past the end of the line counts as running; only 'Z' counts as gone.
    return state < 2 || state >= line.size() || line.at(state) != 'Z';
}

} // namespace

void PostgresServerTest::initTestCase() {
    // A failed check here skips every test function, so a missing driver or a server that fails to
    // start is reported once.
    QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")),
             "Qt SQL's PostgreSQL driver (Debian package libqt6sql6-psql) is missing");
    server_ = std::make_unique<PostgresServer>();
    QVERIFY2(server_->ok(), qPrintable(server_->error()));
}

void PostgresServerTest::cleanupTestCase() {
    server_.reset();
}

void PostgresServerTest::storesAndReadsRows() {
    Connection connection(*server_, server_->database());
    QVERIFY2(connection.opened(), qPrintable(connection.error()));
    QSqlQuery query(connection.db());
    QVERIFY2(query.exec(QStringLiteral("CREATE TABLE nodes (dev_eui text PRIMARY KEY, "
                                       "name text NOT NULL, programmed boolean NOT NULL)")),
             qPrintable(query.lastError().text()));
    // Bound values carry the non-ASCII name as a parameter, and reading it back checks the text
    // survives both ways.
    QVERIFY(query.prepare(QStringLiteral("INSERT INTO nodes VALUES (?, ?, ?)")));
    query.addBindValue(QStringLiteral("70b3d57ed0001234"));
    query.addBindValue(QStringLiteral("Pump 1 – Süd"));
    query.addBindValue(true);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));

    QVERIFY(query.exec(QStringLiteral("SELECT name, programmed FROM nodes "
                                      "WHERE dev_eui = '70b3d57ed0001234'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Pump 1 – Süd"));
    QCOMPARE(query.value(1).toBool(), true);
    QVERIFY(!query.next());
}

void PostgresServerTest::runsAsAnUnprivilegedUser() {
    const QFileInfo socket(socketPath(*server_));
    QVERIFY2(socket.exists(), qPrintable(socket.filePath()));
    // The socket's owner is the server's user: never root, and the caller itself when the test
    // does not run as root.
    QVERIFY(socket.ownerId() != 0);
    if (geteuid() != 0)
        QCOMPARE(socket.ownerId(), geteuid());

    Connection connection(*server_, server_->database());
    QVERIFY2(connection.opened(), qPrintable(connection.error()));
    // current_user reports the role the connection logged in as, which must be user().
    QCOMPARE(connection.value(QStringLiteral("SELECT current_user")).toString(), server_->user());
}

void PostgresServerTest::listensOnNoTcpPort() {
    Connection connection(*server_, server_->database());
    QVERIFY2(connection.opened(), qPrintable(connection.error()));
    // An empty listen_addresses means no TCP socket is opened; the port is still used, for the
    // socket file's name.
    QCOMPARE(connection.value(QStringLiteral("SHOW listen_addresses")), QVariant(QString()));
    QCOMPARE(connection.value(QStringLiteral("SHOW port")).toInt(), server_->port());

    QTcpSocket tcp;
    tcp.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server_->port()));
    // Refused rather than timed out: nothing listens on that port on localhost.
    QVERIFY(!tcp.waitForConnected(5000));
    QCOMPARE(tcp.error(), QAbstractSocket::ConnectionRefusedError);

    // The same connection with a network host must fail where the socket connection succeeds.
    const Connection overTcp(QStringLiteral("127.0.0.1"), server_->port(), server_->user(),
                             server_->database());
    QVERIFY(!overTcp.opened());
}

void PostgresServerTest::urlNamesTheSocket() {
    // The host and port query parameters carry the socket folder and port; nothing stands between
    // @ and /.
    QCOMPARE(server_->url(), QStringLiteral("postgresql://tarvex@/tarvex_test?host=%1&port=%2")
                                 .arg(server_->socketDir())
                                 .arg(server_->port()));
    // Absolute, since libpq reads only an absolute path as a socket folder.
    QVERIFY(QDir::isAbsolutePath(server_->socketDir()));
}

void PostgresServerTest::createsFreshDatabases() {
    {
        Connection first(*server_, server_->database());
        QVERIFY2(first.opened(), qPrintable(first.error()));
        QSqlQuery query(first.db());
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS jobs (id int)")));
    }
    // An empty URL means failure, with the reason in error().
    const QString url = server_->createDatabase(QStringLiteral("fresh_jobs"));
    QVERIFY2(!url.isEmpty(), qPrintable(server_->error()));
    QCOMPARE(url, QStringLiteral("postgresql://tarvex@/fresh_jobs?host=%1&port=%2")
                      .arg(server_->socketDir())
                      .arg(server_->port()));

    Connection fresh(*server_, QStringLiteral("fresh_jobs"));
    QVERIFY2(fresh.opened(), qPrintable(fresh.error()));
    QCOMPARE(fresh.value(QStringLiteral("SELECT current_database()")).toString(),
             QStringLiteral("fresh_jobs"));
    // Zero public tables, although jobs exists in the default database.
    QCOMPARE(fresh
                 .value(QStringLiteral("SELECT count(*) FROM pg_tables "
                                       "WHERE schemaname = 'public'"))
                 .toInt(),
             0);
}

void PostgresServerTest::refusesADatabaseThatExists() {
    // The server's own database already exists, so this must fail with an empty URL.
    QVERIFY(server_->createDatabase(server_->database()).isEmpty());
    QVERIFY2(server_->error().contains(QStringLiteral("already exists")),
             qPrintable(server_->error()));
}

void PostgresServerTest::twoServersRunApart() {
    // A second server alive at the same time must get its own socket folder.
    PostgresServer other;
    QVERIFY2(other.ok(), qPrintable(other.error()));
    QVERIFY(other.socketDir() != server_->socketDir());

    Connection mine(*server_, server_->database());
    Connection theirs(other, other.database());
    QVERIFY2(mine.opened(), qPrintable(mine.error()));
    QVERIFY2(theirs.opened(), qPrintable(theirs.error()));
    QSqlQuery query(theirs.db());
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE only_there (id int)")));
    // to_regclass gives NULL for a name that does not exist, so true shows the table made on the
    // other server is invisible here.
    QCOMPARE(mine.value(QStringLiteral("SELECT to_regclass('only_there') IS NULL")).toBool(), true);
}

// Also with a client still connected, as when a test fails half-way.
void PostgresServerTest::stopsAndCleansUpWhenDestroyed() {
    auto server = std::make_unique<PostgresServer>();
    QVERIFY2(server->ok(), qPrintable(server->error()));
    // Copied out before reset, since the server object is gone afterwards.
    const QString folder = server->socketDir();
    const QString socket = socketPath(*server);
    const int port = server->port();
    const QString user = server->user();
    const QString database = server->database();
    QVERIFY(QFileInfo::exists(socket));
    const pid_t postmaster = postmasterPid(*server);
    // Above 1 rules out both the 0 of a missing or unreadable lock file and PID 1.
    QVERIFY(postmaster > 1);
    QVERIFY(isRunning(postmaster));

    // A client is still connected while the server is destroyed; the server must stop regardless.
    Connection open(*server, database);
    QVERIFY2(open.opened(), qPrintable(open.error()));
    server.reset();

    // A postmaster that ended but was not reaped counts as stopped; see isRunning.
    QVERIFY(!isRunning(postmaster));
    QVERIFY(!QFileInfo::exists(socket));
    QVERIFY(!QFileInfo::exists(folder));
    // The old connection's query now fails and gives an invalid value.
    QVERIFY(!open.value(QStringLiteral("SELECT 1")).isValid());
    // A new connection to the removed folder fails too.
    const Connection late(folder, port, user, database);
    QVERIFY(!late.opened());
}

QTEST_GUILESS_MAIN(PostgresServerTest)
#include "tst_postgres_server.moc"
