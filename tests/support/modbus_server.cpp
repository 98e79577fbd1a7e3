/*
 * Serves Modbus RTU at 115200 8N1 from a libmodbus context in a thread of its own. serve and
 * withMapping take the same mutex, so a reply never sees the mapping half changed. The destructor
 * joins the thread before it frees what the thread uses.
 */
#include "modbus_server.h"

#include <modbus.h>
#include <stdexcept>

ModbusServer::ModbusServer(const QString& devicePath, int deviceId, int count) {
    context_ = modbus_new_rtu(devicePath.toLocal8Bit().constData(), 115200, 'N', 8, 1);
    mapping_ = modbus_mapping_new(count, count, count, count);
    if (!context_ || !mapping_ || modbus_set_slave(context_, deviceId) != 0 ||
        modbus_connect(context_) != 0)
        throw std::runtime_error("libmodbus server could not start");
    // Wake up regularly to notice the end of the test.
    modbus_set_indication_timeout(context_, 0, 50000);
    thread_ = std::thread([this] { serve(); });
}

ModbusServer::~ModbusServer() {
    stop_ = true;
    thread_.join();
    modbus_close(context_);
    modbus_free(context_);
    modbus_mapping_free(mapping_);
}

void ModbusServer::withMapping(const std::function<void(_modbus_mapping_t&)>& use) {
    std::lock_guard lock(mutex_);
    use(*mapping_);
}

void ModbusServer::serve() {
    uint8_t request[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_) {
        const int length = modbus_receive(context_, request);
        // A timeout or an error gives no request, and the loop goes back to check stop_.
        if (length <= 0)
            continue;
        std::lock_guard lock(mutex_);
        modbus_reply(context_, request, length, mapping_);
    }
}
