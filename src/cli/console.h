#pragma once

#include <QByteArray>
#include <QString>

// What the program prints: results on standard output, errors and traces on standard error.
namespace console {

void printOut(const QString& text);
void printOut(const QByteArray& utf8);

// One line on standard error, "tarvex-cli: " and the message.
void printError(const QString& message);

// One line on standard error as it is (the frame trace).
void printTrace(const QString& line);

} // namespace console
