/*
 * Every file under the :/icons resource folder goes into one fallback icon; the theme's icon named
 * by the application id wins when the theme has one.
 */
#include "window/window_icon.h"

#include "app_info.h"

#include <QDirIterator>

QIcon windowIcon() {
    QIcon builtIn;
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext())
        builtIn.addFile(sizes.next());
    return QIcon::fromTheme(QString::fromLatin1(app_info::kAppId), builtIn);
}
