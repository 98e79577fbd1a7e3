#include "modbus_tcp_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the server looks up from waiting, to notice the end of the test.
constexpr int kWakeUpMs = 50;

// Whether `descriptor` becomes readable within the wake-up interval.
bool readable(int descriptor) {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, kWakeUpMs) > 0;
}

} // namespace

ModbusTcpServer::ModbusTcpServer(int unitId, int count, Replies replies)
    : unitId_(unitId), replies_(replies) {
    // Port 0: the system picks a free one, which getsockname() tells.
    context_ = modbus_new_tcp("127.0.0.1", 0);
    mapping_ = modbus_mapping_new(count, count, count, count);
    if (!context_ || !mapping_)
        throw std::runtime_error("libmodbus TCP server could not start");
    listener_ = modbus_tcp_listen(context_, 1);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("libmodbus TCP server could not listen");
    port_ = ntohs(address.sin_port);
    modbus_set_indication_timeout(context_, 0, kWakeUpMs * 1000);
    thread_ = std::thread([this] { serve(); });
}

ModbusTcpServer::~ModbusTcpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
    modbus_free(context_);
    modbus_mapping_free(mapping_);
}

void ModbusTcpServer::withMapping(const std::function<void(_modbus_mapping_t&)>& use) {
    std::lock_guard lock(mutex_);
    use(*mapping_);
}

void ModbusTcpServer::serve() {
    while (!stop_) {
        if (!readable(listener_))
            continue;
        int listener = listener_;
        const int client = modbus_tcp_accept(context_, &listener);
        if (client >= 0)
            serveClient(client);
    }
}

void ModbusTcpServer::serveClient(int client) {
    uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!stop_) {
        const int length = modbus_receive(context_, request);
        if (length == 0 || (length < 0 && errno == ETIMEDOUT))
            continue; // nothing yet
        if (length < 0)
            break; // the client left
        // libmodbus answers every unit id over TCP; a gateway answers for its devices only.
        constexpr int kUnitByte = 6;
        if (request[kUnitByte] != unitId_)
            continue;
        if (replies_ == Replies::DropMidReply) {
            const uint8_t head[] = {request[0], request[1], 0, 0, 0, 5, request[kUnitByte], 3};
            ::send(client, head, sizeof head, MSG_NOSIGNAL);
            break;
        }
        std::lock_guard lock(mutex_);
        modbus_reply(context_, request, length, mapping_);
    }
    modbus_close(context_); // closes the client's socket
}
