#pragma once

#include "device/device_configuration.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <variant>

// The configuration as JSON, the form that read-config prints and write-config and batch
// provisioning read:
//   {"id":"01","model":"…","status":"0",
//    "lorawan":{"devEui":"…","appEui":"…","appKey":"…","nwkSKey":"…","appSKey":"…",
//               "devAddr":"…"},
//    "node":{"appTxDutyCycle":60000,"class":"C","category":"Modbus RTU","otaa":true,"adr":false,
//            "appPort":2,"txConfirm":true},
//    "bridge":{"baud":9600,"dataBits":8,"parity":"n","stopBits":1,
//              "rows":[{"enabled":true,"id":"01","function":"04","address":"0001",
//                       "count":"0002"}, …]}}
// Hex in upper case. A check box is true (ticked), false (clear) or null (greyed). A class or
// category code without a name, or a check code above 2, is its number; a baud rate or stop bits
// code without a name is null. Fields that the configuration leaves empty are left out.
namespace configuration_json {

enum class Keys { Masked, Shown };

// With Keys::Masked the LoRaWAN keys print as '*' for each of their hex digits.
QJsonObject toJson(const DeviceConfiguration& configuration, Keys keys);

// Indented text with the members in the order above.
QByteArray toText(const QJsonObject& json);

struct Parsed {
    DeviceConfiguration configuration; // the identity is never read from a file
    QStringList maskedKeys;            // keys made only of '*', left empty: "lorawan.appKey"
};

// The configuration in `text`, or why it is refused, naming the field:
// "node.appPort 300 refused: a whole number 0..255". Fields that the text leaves out stay empty;
// names that it should not hold are refused.
std::variant<Parsed, QString> fromJson(QByteArrayView text);

} // namespace configuration_json
