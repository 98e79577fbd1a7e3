/*
 * Decides, by platform, whether a typed port name is a device itself: on Windows, COM and digits
 * in any case, optionally after \\.\; elsewhere, any path that starts with a slash.
 */
#include "link/device_path_name.h"

#include <QRegularExpression>

bool isDevicePathName(const QString& name) {
    const QString trimmed = name.trimmed();
#ifdef Q_OS_WIN
    static const QRegularExpression kComPort(QStringLiteral(R"(^(\\\\\.\\)?COM[0-9]+$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return kComPort.match(trimmed).hasMatch();
#else
    return trimmed.startsWith(u'/');
#endif
}

QString devicePathExample() {
#ifdef Q_OS_WIN
    return QStringLiteral("COM12");
#else
    return QStringLiteral("/dev/ttyUSB0");
#endif
}
