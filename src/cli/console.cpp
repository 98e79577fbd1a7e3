/*
 * Writes text to standard output and standard error, flushing after every write. The first failure
 * on standard output is kept in lostOutput so that finishOutput can report it at the end, while
 * failures on standard error are not recorded.
 */
#include "cli/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace console {

namespace {

// Holds only the first loss, because noteLost leaves an existing message in place.
std::optional<QString> lostOutput;

void noteLost(int error) {
    if (!lostOutput)
        lostOutput = QStringLiteral("standard output could not be written: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(error)));
}

void put(std::FILE* stream, const QByteArray& bytes) {
    // errno is cleared first so that a failure which sets no errno is reported as EIO.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream) ==
                             std::size_t(bytes.size()) &&
                         std::fflush(stream) == 0;
    if (!written && stream == stdout)
        noteLost(errno ? errno : EIO);
}

} // namespace

void reportLostOutputAsErrors() {
#ifdef SIGPIPE
    // With these signals ignored, the write fails with an error code instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void printOut(const QString& text) {
    put(stdout, text.toUtf8());
}

void printOut(const QByteArray& utf8) {
    put(stdout, utf8);
}

void printError(const QString& message) {
    put(stderr, QStringLiteral("tarvex-cli: %1\n").arg(message).toUtf8());
}

void printTrace(const QString& line) {
    put(stderr, (line + u'\n').toUtf8());
}

// Must come last, because standard output is closed here and nothing may be printed to it
// afterwards.
std::optional<QString> finishOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        noteLost(errno ? errno : EIO);
    errno = 0;
    if (std::fclose(stdout) != 0)
        noteLost(errno ? errno : EIO);
    return lostOutput;
}

} // namespace console
