#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of the file at `path` ("-" is standard input); says on standard error why it could
// not be read.
std::optional<QByteArray> readInputFile(const QString& path);
