#pragma once

#include "device/device_configuration.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// A node of a provisioning job, found by its dev_eui.
struct JobRow {
    QString devEui;
    int row = 0; // the sheet's row number when it was taken in; information only
    QString id;
    QString name;
    CredentialValues credentials;
    // Every column of the sheet's row as it was taken in; a credential's value is not kept here
    // (std::nullopt) but in `credentials`.
    QList<std::pair<QString, std::optional<QString>>> fields;
    bool programmed = false;
    QString claimedBy; // the bench that holds the row now, if one does
    QString lastResult;
    QString lastStation;

    // The sheet's column that a configuration field ("lorawan.appKey") was taken from, or the
    // field's own name when it is no credential.
    QString columnOf(const QString& field) const;
    // "ok", "claimed by NAME", "failed: no reply" or "pending".
    QString stateText() const;
};
