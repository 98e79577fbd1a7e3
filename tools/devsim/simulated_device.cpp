#include "devsim/simulated_device.h"

SimulatedDevice::SimulatedDevice(const DeviceSettings& settings, DeviceModel::Clock clock)
    : model_(settings.id, quint16(settings.model << 8 | settings.region), std::move(clock)),
      silent_(settings.silent), corruptEvery_(settings.corruptEvery) {}

QList<Exchange> SimulatedDevice::receive(QByteArrayView bytes) {
    framer_.append(bytes);
    QList<Exchange> exchanges;
    for (QByteArray request = framer_.next(); !request.isEmpty(); request = framer_.next()) {
        Exchange exchange{request, {}};
        // Others' requests pass by unanswered, as on a shared RS-485 bus.
        if (quint8(request[0]) == model_.id()) {
            // A silent device still obeys: the write takes effect, only the reply is lost.
            QByteArray reply = model_.answer(request);
            if (!silent_)
                exchange.reply = sent(std::move(reply));
        }
        exchanges.append(exchange);
    }
    return exchanges;
}

QByteArray SimulatedDevice::sent(QByteArray reply) {
    ++repliesSent_;
    if (corruptEvery_ > 0 && repliesSent_ % corruptEvery_ == 0)
        reply.back() = char(~quint8(reply.back()));
    return reply;
}
