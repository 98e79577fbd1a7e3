#include "postgres_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVersionNumber>

#include <algorithm>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

const char* const packagePrograms[] = {"initdb", "postgres", "createdb"};

// <base>/tarvex-pg-XXXXXX/.s.PGSQL.<port> must fit sockaddr_un (104 bytes on the BSDs).
constexpr qsizetype longestBase = 64;

QString folderTemplate() {
    // Under root the server's own user must reach the folder; root's TMPDIR may be private.
    QString base = QDir::tempPath();
    if (geteuid() == 0 || base.size() > longestBase)
        base = QStringLiteral("/tmp");
    return QDir(base).filePath(QStringLiteral("tarvex-pg-XXXXXX"));
}

// A port that nothing listens on over TCP now; the kernel hands out a free one.
int freeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 5432;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 5432;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

PostgresServer::PostgresServer() : dir_(folderTemplate()), port_(freeTcpPort()) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return;
    }
    if (!findPrograms() || !chooseServerUser())
        return;
    const QStringList initdb{QStringLiteral("--pgdata=") + dataDir(),
                             QStringLiteral("--auth=trust"),
                             QStringLiteral("--username=") + user(),
                             QStringLiteral("--encoding=UTF8"),
                             QStringLiteral("--locale=C"),
                             QStringLiteral("--no-sync"),
                             QStringLiteral("--no-instructions")};
    if (!run(program("initdb"), initdb, true, 60000) || !writeSettings() || !start())
        return;
    ok_ = !createDatabase(database()).isEmpty();
}

PostgresServer::~PostgresServer() {
    stop();
}

QString PostgresServer::createDatabase(const QString& name) {
    const QStringList arguments{QStringLiteral("--host=") + socketDir(),
                                QStringLiteral("--port=") + QString::number(port_),
                                QStringLiteral("--username=") + user(), QStringLiteral("--"), name};
    if (!run(program("createdb"), arguments, false, 30000)) {
        error_ += logTail();
        return {};
    }
    return urlOf(name);
}

QString PostgresServer::program(const char* name) const {
    return QDir(binDir_).filePath(QString::fromLatin1(name));
}

QString PostgresServer::urlOf(const QString& database) const {
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(user(), database, socketDir())
        .arg(port_);
}

// Debian keeps each major version's programs in /usr/lib/postgresql/<version>/bin, off PATH.
bool PostgresServer::findPrograms() {
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        const bool complete = std::all_of(
            std::begin(packagePrograms), std::end(packagePrograms), [&](const char* name) {
                return QFileInfo(QDir(bin).filePath(QString::fromLatin1(name))).isExecutable();
            });
        if (complete) {
            binDir_ = bin;
            return true;
        }
    }
    error_ = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql/*/bin "
                            "(Debian package postgresql)");
    return false;
}

bool PostgresServer::chooseServerUser() {
    if (geteuid() != 0)
        return true;
    const passwd* account = getpwnam("postgres");
    if (account == nullptr)
        account = getpwnam("nobody");
    if (account == nullptr) {
        error_ = QStringLiteral("running as root, and neither user postgres nor nobody exists");
        return false;
    }
    switchUser_ = true;
    serverUid_ = account->pw_uid;
    serverGid_ = account->pw_gid;
    if (::chown(QFile::encodeName(dir_.path()).constData(), serverUid_, serverGid_) != 0) {
        error_ = QStringLiteral("cannot hand %1 to the server's user").arg(dir_.path());
        return false;
    }
    return true;
}

// Only a socket in the private folder, so that no other program or test can reach the server;
// durability is of no use for a server that is thrown away.
bool PostgresServer::writeSettings() {
    QFile settings(dataDir() + QStringLiteral("/postgresql.conf"));
    if (!settings.open(QIODevice::Append | QIODevice::Text)) {
        error_ =
            QStringLiteral("cannot add to %1: %2").arg(settings.fileName(), settings.errorString());
        return false;
    }
    const QString lines = QStringLiteral("\nlisten_addresses = ''\n"
                                         "unix_socket_directories = %1\n"
                                         "port = %2\n"
                                         "fsync = off\n"
                                         "synchronous_commit = off\n"
                                         "full_page_writes = off\n")
                              .arg(quoted(socketDir()))
                              .arg(port_);
    return settings.write(lines.toUtf8()) > 0;
}

// The postmaster runs as this object's child rather than detached through pg_ctl: it is reaped
// here, and it dies with the test process (a crash, a CTest time-out) instead of outliving it.
bool PostgresServer::start() {
    server_.setProgram(program("postgres"));
    server_.setArguments({QStringLiteral("-D"), dataDir()});
    server_.setProcessEnvironment(childEnvironment());
    server_.setWorkingDirectory(dir_.path());
    server_.setStandardInputFile(QProcess::nullDevice());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(logFile());
    dropPrivilegesIn(server_, true);
    server_.start();
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("postgres: ") + server_.errorString();
        return false;
    }
    QDeadlineTimer deadline(30000);
    while (!isReady()) {
        // Waiting for the end doubles as the pause between looks, and notices a failed start.
        if (server_.waitForFinished(10) || server_.state() == QProcess::NotRunning) {
            error_ =
                QStringLiteral("postgres stopped on start-up, exit %1").arg(server_.exitCode()) +
                logTail();
            return false;
        }
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("postgres not ready within 30 s") + logTail();
            return false;
        }
    }
    return true;
}

// The postmaster's status, line 8 of postmaster.pid, turns "ready" once it takes connections.
bool PostgresServer::isReady() const {
    QFile pidFile(dataDir() + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = pidFile.readAll().split('\n');
    return lines.size() > 7 && lines.at(7).trimmed() == "ready";
}

// SIGQUIT is the immediate shutdown: it does not wait for clients that a failed test left open,
// and nothing needs to be written back, as the data goes with the folder.
void PostgresServer::stop() {
    if (server_.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(server_.processId()), SIGQUIT);
    if (server_.waitForFinished(10000))
        return;
    server_.kill();
    server_.waitForFinished(5000);
}

QProcessEnvironment PostgresServer::childEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PGHOST, PGDATA and the like must not redirect the programs to another server.
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QStringLiteral("PG")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

void PostgresServer::dropPrivilegesIn(QProcess& process, bool asServerUser) const {
    const bool switchUser = asServerUser && switchUser_;
    const uid_t uid = serverUid_;
    const gid_t gid = serverGid_;
    process.setChildProcessModifier([switchUser, uid, gid] {
        if (switchUser &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            static const char message[] = "cannot switch to the server's user\n";
            [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
            ::_exit(126);
        }
#ifdef __linux__
        // After the user switch, which clears it: the server goes when the test process goes.
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
#endif
    });
}

bool PostgresServer::run(const QString& program, const QStringList& arguments, bool asServerUser,
                         int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    // The server's user may not enter the caller's working folder.
    process.setWorkingDirectory(dir_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    dropPrivilegesIn(process, asServerUser);
    process.start(program, arguments);
    const QString command = QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(' ');
    if (!process.waitForStarted(10000)) {
        error_ = command + QStringLiteral(": ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        error_ = command + QStringLiteral(": no end within %1 ms\n").arg(timeoutMs) +
                 QString::fromLocal8Bit(process.readAll());
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = command + QStringLiteral(": exit %1\n").arg(process.exitCode()) +
                 QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

QString PostgresServer::logTail() const {
    QFile log(logFile());
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QList<QByteArray> lines = log.readAll().split('\n');
    const qsizetype first = std::max<qsizetype>(0, lines.size() - 20);
    return QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(lines.mid(first).join('\n'));
}
