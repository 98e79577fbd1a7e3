#include "devsim/served_link.h"

#include "devsim/simulated_device.h"

QList<ServedRequest> ServedLink::receive(QByteArrayView bytes) {
    framer_.append(bytes);
    QList<ServedRequest> exchanges;
    for (QByteArray request = framer_.next(); !request.isEmpty(); request = framer_.next()) {
        QByteArray reply = device_.answer(request);
        exchanges.append({std::move(request), std::move(reply)});
    }
    return exchanges;
}
