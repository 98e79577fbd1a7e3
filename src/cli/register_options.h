#pragma once

#include "cli/register_access.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

// The options of read and write, checked together against Modbus's limits.
struct RegisterOptions {
    QCommandLineOption function{QStringLiteral("function"), {}, QStringLiteral("F")};
    QCommandLineOption address{QStringLiteral("address"), {}, QStringLiteral("A")};
    QCommandLineOption count{QStringLiteral("count"), {}, QStringLiteral("N")};
    QCommandLineOption type{QStringLiteral("type"), {}, QStringLiteral("T")};
    QCommandLineOption wordOrder{QStringLiteral("word-order"), {}, QStringLiteral("O")};
    QCommandLineOption poll{QStringLiteral("poll"), {}, QStringLiteral("MS")};
    QCommandLineOption samples{QStringLiteral("samples"), {}, QStringLiteral("N")};

    QList<QCommandLineOption> all() const {
        return {function, address, count, type, wordOrder, poll, samples};
    }

    // read (`writes` false) or write with `values` into `access`; the refusal that names the
    // first bad option or value, or an empty text.
    QString read(const QCommandLineParser& parser, bool writes, const QStringList& values,
                 bool json, RegisterAccess& access) const;
};
