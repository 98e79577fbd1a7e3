// libFuzzer target over the receive path and the frame builders. The first byte picks the mode:
//
//   even: replies.  [mode] [button] [flags: bit 0 ticks "Show keys", bit 1 seals the chunks]
//         then chunks. The button picks one read whose answer the window shows; each chunk goes
//         to the session as one reply to that read (sealed: with the read's ID and function
//         before it and a good CRC after it), the read going out again once answered.
//   odd:  texts.    [mode] [slice position] [payload byte count] [prefix limit]
//                   [low: 4 bytes] [high: 4 bytes] then seven chunks as texts (UTF-8):
//         device ID, function, address, data, ASCII start / settings, number, payload.
//
// A chunk is a length byte and that many bytes (FF: the rest of the input). tests/fuzz/corpus holds
// seeds of both kinds.

#include "fuzz_input.h"
#include "fuzz_modes.h"
#include "window_state.h"

#include "frame/crc.h"
#include "link/comm_port.h"
#include "link/loopback_transport.h"
#include "window/main_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

MainWindow* window = nullptr;
WindowState* initialState = nullptr;

void setDefault(const char* name, const QByteArray& value) {
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

} // namespace

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_receive_path: broken: %s\n", what);
    std::abort();
}

// Fontconfig, and Qt Gui's font cache with the FreeType and HarfBuzz faces it holds, live for the
// process's lifetime, which LeakSanitizer takes for a leak when the first input makes Qt load the
// fonts. Both are allocated inside those libraries, never by this tool's code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // No display here; and a port name that opens nothing, so that a settings echo that makes the
    // window reconnect never touches this machine's serial devices.
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("TARVEX_COM1", "/nonexistent/tarvex-fuzz-port");
    setDefault("TARVEX_KEYS_FILE", TARVEX_FUZZ_KEYS_FILE);
    // The application and the window live until the process ends and are never destroyed: at
    // exit, libFuzzer's exit() would tear them down after Qt's own global statics (the chart's
    // graphics items need them), which no real run of the window does.
    new QApplication(*argc, *argv);
    window = new MainWindow;
    // The replies come over an in-memory line that stays open.
    CommPort& port = *window->controls().MSComm1;
    port.useTransport(std::make_unique<LoopbackTransport>());
    require(port.setPortOpen(true), "the in-memory line opens");
    initialState = new WindowState(*window);

    const CrcTables lists = crcTablesFromLists();
    const CrcTables rule = crcTablesByRule();
    require(lists.crcTableHi == rule.crcTableHi && lists.crcTableLo == rule.crcTableLo,
            "the CRC lists equal the tables the polynomial gives");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8* data, std::size_t size) {
    FuzzInput input(data, size);
    if (input.takeByte() % 2 == 0)
        fuzzReceivePath(*window, input);
    else
        fuzzFrameTexts(*window, input);
    // Undone by the input that did it, so that what the undoing reaches counts for this input.
    initialState->restore();
    return 0;
}
