#pragma once

#include "device/key_bytes.h"
#include "frame/hidden_bytes.h"
#include "link/device_link.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>

// --verbose: every frame sent and received, in hex on standard error, one line each. The bytes
// of LoRaWAN keys show as ** unless the keys are to be shown.
class FrameTrace : public QObject {
    Q_OBJECT
public:
    FrameTrace(DeviceLink& link, bool showKeys, QObject* parent = nullptr);

    // "-> 01 03 00 02 00 01 25 CA", with the hidden bytes as **.
    static QString line(QStringView arrow, QByteArrayView frame, HiddenBytes hidden);

private:
    bool showKeys_;
    KeyReplyMask mask_;
};
