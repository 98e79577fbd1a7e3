#pragma once

#include "device/device_configuration.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>

// The network server's device-import spreadsheet: one LoRaWAN node a row, with its credentials.
// The whole file is checked when it is read, so that nothing is sent for a file with a bad row.

// A node of the sheet.
struct NodeRow {
    int row = 0;    // the first data row is 1
    int line = 0;   // in the file, the header being line 1
    QString devEui; // upper-case hex
    QString id;
    QString name;
    CredentialValues credentials; // empty where the cell is
    QStringList cells;            // every field of the row, in the header's order
};

struct NodeSheet {
    // The columns of the six credentials, in the order of config_blocks::kCredentials, as the
    // file names them ("app_eui" where it uses that alias); empty for a column the file lacks.
    std::array<QString, 6> columns;
    QStringList header; // every column, as the file names them
    QList<NodeRow> rows;

    const NodeRow* row(int number) const;
    // The column that a configuration field ("lorawan.appKey") was read from, or the field's own
    // name when it is no credential.
    QString columnOf(const QString& field) const;
};

namespace node_sheet {

// The import format's own names of the credentials' columns, in the order of
// config_blocks::kCredentials.
inline constexpr std::array<const char*, 6> kColumns = {"dev_eui",   "join_eui",  "app_key",
                                                        "nwk_s_key", "app_s_key", "dev_addr"};

// The credential (its index in config_blocks::kCredentials) that a column of the sheet holds,
// by its name in lower case: the import format's own, or an alias of older exports.
std::optional<std::size_t> credentialOf(const QString& column);

// The sheet in `text`, or why it is refused, naming the line and column:
// "line 4, column app_key: 31 hex digits where 32 belong".
std::variant<NodeSheet, QString> fromText(QByteArrayView text);

// The file at `path`, or why it cannot be read or is refused (the refusal starts with the path).
std::variant<NodeSheet, QString> load(const QString& path);

} // namespace node_sheet
