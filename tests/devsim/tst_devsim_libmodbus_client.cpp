#include "devsim_process.h"

#include <QTest>
#include <cerrno>
#include <modbus.h>
#include <vector>

// A libmodbus client, a Modbus master that nobody on this project wrote, speaks to the simulated
// device program over its pseudo-terminal: the device speaks real Modbus RTU.
class DevsimLibmodbusClientTest : public QObject {
    Q_OBJECT
private slots:
    void readsStandardRegisters();
    void writesAreReadBack();
    void unknownRegistersAndFunctionsDrawExceptions();
    void settingsWriteMovesTheDeviceToItsNewId();
    void optionsSetIdentityAndSilence();
};

namespace {

// A libmodbus RTU master on the device's port.
class Client {
public:
    explicit Client(const QString& path, int deviceId = 1) {
        context_ = modbus_new_rtu(path.toLocal8Bit().constData(), 9600, 'N', 8, 1);
        if (!context_ || modbus_connect(context_) != 0)
            qFatal("libmodbus cannot open %s", qPrintable(path));
        modbus_set_slave(context_, deviceId);
        modbus_set_response_timeout(context_, 0, 300000);
    }
    ~Client() {
        modbus_close(context_);
        modbus_free(context_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    modbus_t* operator*() const { return context_; }

    // The registers, or the errno of the failure (negative).
    std::vector<int> read(int address, int count) {
        std::vector<quint16> words(static_cast<std::size_t>(count));
        if (modbus_read_registers(context_, address, count, words.data()) != count)
            return {-errno};
        return {words.begin(), words.end()};
    }

private:
    modbus_t* context_ = nullptr;
};

} // namespace

void DevsimLibmodbusClientTest::readsStandardRegisters() {
    DevsimProcess device;
    Client client(device.path());
    QCOMPARE(client.read(0x02, 2), (std::vector<int>{0x0A05, 0x0000})); // model, region; status
    QCOMPARE(client.read(0x1C, 1), std::vector<int>{0});
    // Analog inputs V_0, I_0 and the second group's V_4..I_4: plausible values in mV and uA.
    for (int address : {0x04, 0x05, 0x64, 0x65}) {
        const std::vector<int> value = client.read(address, 1);
        QVERIFY2(value.size() == 1 && value[0] > 0 && value[0] <= 20000,
                 qPrintable(QString::number(address, 16)));
    }
}

void DevsimLibmodbusClientTest::writesAreReadBack() {
    DevsimProcess device;
    Client client(device.path());
    QCOMPARE(modbus_write_register(*client, 0x03, 0x0A00), 1);
    QCOMPARE(modbus_write_register(*client, 0x19, 40000), 1);
    QCOMPARE(modbus_write_bit(*client, 0x20, TRUE), 1);
    QCOMPARE(modbus_write_bit(*client, 0x25, TRUE), 1);
    QCOMPARE(client.read(0x03, 1), std::vector<int>{0x0A00});
    QCOMPARE(client.read(0x19, 1), std::vector<int>{40000});
    QCOMPARE(client.read(0x20, 1), std::vector<int>{0x21});
}

void DevsimLibmodbusClientTest::unknownRegistersAndFunctionsDrawExceptions() {
    DevsimProcess device;
    Client client(device.path());
    QCOMPARE(client.read(0x50, 1), std::vector<int>{-EMBXILADD});
    QCOMPARE(modbus_write_register(*client, 0x02, 1), -1);
    QCOMPARE(errno, EMBXILADD);
    quint16 input = 0;
    QCOMPARE(modbus_read_input_registers(*client, 0x04, 1, &input), -1);
    QCOMPARE(errno, EMBXILFUN);
    // The device is still there after its refusals.
    QCOMPARE(client.read(0x02, 1), std::vector<int>{0x0A05});
}

void DevsimLibmodbusClientTest::settingsWriteMovesTheDeviceToItsNewId() {
    DevsimProcess device;
    {
        Client client(device.path());
        QCOMPARE(modbus_write_register(*client, 0x00, 0x0503), 1); // ID 05, 9600 baud
        QCOMPARE(client.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
    }
    Client moved(device.path(), 5);
    QCOMPARE(moved.read(0x02, 1), std::vector<int>{0x0A05});
}

void DevsimLibmodbusClientTest::optionsSetIdentityAndSilence() {
    DevsimProcess device({"--id", "2A", "--model", "10", "--region", "1"});
    Client client(device.path(), 0x2A);
    QCOMPARE(client.read(0x02, 1), std::vector<int>{0x1001});
    Client other(device.path(), 1);
    QCOMPARE(other.read(0x02, 1), std::vector<int>{-ETIMEDOUT});

    DevsimProcess silent({"--silent"});
    Client unanswered(silent.path());
    QCOMPARE(unanswered.read(0x02, 1), std::vector<int>{-ETIMEDOUT});
}

QTEST_GUILESS_MAIN(DevsimLibmodbusClientTest)
#include "tst_devsim_libmodbus_client.moc"
