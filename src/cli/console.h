#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the program prints: results on standard output, errors and traces on standard error.
// Every write to standard output is checked: output that is lost (a full disk, a pipe closed
// early, a file-size limit) must not end in an exit status that says done.
namespace console {

// Lets writes to a closed pipe or past a file-size limit fail as writes, rather than end the
// program by a signal that a script reads as anything but a failure to write.
void reportLostOutputAsErrors();

void printOut(const QString& text);
void printOut(const QByteArray& utf8);

// One line on standard error, "tarvex-cli: " and the message.
void printError(const QString& message);

// One line on standard error as it is (the frame trace).
void printTrace(const QString& line);

// Flushes and closes standard output; why some of what was printed there was lost, if it was.
std::optional<QString> finishOutput();

} // namespace console
