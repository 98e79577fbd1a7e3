#include "devsim/simulated_device.h"

SimulatedDevice::SimulatedDevice(const DeviceSettings& settings, DeviceModel::Clock clock)
    : model_(settings, std::move(clock)), silent_(settings.silent),
      corruptEvery_(settings.corruptEvery) {}

QByteArray SimulatedDevice::answer(QByteArrayView request) {
    // Others' requests pass by unanswered, as on a shared RS-485 bus.
    if (quint8(request[0]) != model_.id())
        return {};
    // A silent device still obeys: the write takes effect, only the reply is lost.
    QByteArray reply = model_.answer(request);
    return silent_ ? QByteArray() : sent(std::move(reply));
}

QByteArray SimulatedDevice::sent(QByteArray reply) {
    ++repliesSent_;
    if (corruptEvery_ > 0 && repliesSent_ % corruptEvery_ == 0)
        reply.back() = char(~quint8(reply.back()));
    return reply;
}
