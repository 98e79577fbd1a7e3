#include "cli/console.h"

#include <cstdio>

namespace console {

namespace {

void put(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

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

} // namespace console
