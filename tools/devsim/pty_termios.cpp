#include "devsim/pty_termios.h"

// termios2 gives the rate as a number, where <termios.h> knows only its Bnnn constants; the two
// headers cannot be included together.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace pty_termios {

namespace {

constexpr tcflag_t kDataBits[] = {CS5, CS6, CS7, CS8};

// The rate's Bnnn constant where one exists, so that programs that know only those (stty) read it;
// BOTHER with the rate as a number otherwise.
struct Rate {
    int baudRate;
    tcflag_t flag;
};
constexpr Rate kRates[] = {{2400, B2400},   {4800, B4800},   {9600, B9600},
                           {19200, B19200}, {38400, B38400}, {115200, B115200}};

tcflag_t rateFlag(int baudRate) {
    for (const Rate& rate : kRates) {
        if (rate.baudRate == baudRate)
            return rate.flag;
    }
    return BOTHER;
}

} // namespace

SimulatedLine read(int descriptor) {
    termios2 tio{};
    ::ioctl(descriptor, TCGETS2, &tio);
    SimulatedLine line;
    // A program that sets the line with the older call (socat, stty) leaves only the Bnnn flag
    // right; the number is right only beside BOTHER.
    line.baudRate = int(tio.c_ospeed);
    for (const Rate& rate : kRates) {
        if ((tio.c_cflag & CBAUD) == rate.flag)
            line.baudRate = rate.baudRate;
    }
    for (int bits = 5; bits <= 8; ++bits) {
        if ((tio.c_cflag & CSIZE) == kDataBits[bits - 5])
            line.dataBits = bits;
    }
    line.parity = (tio.c_cflag & PARODD) ? 'O' : (tio.c_cflag & PARENB) ? 'E' : 'N';
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

void apply(int descriptor, const SimulatedLine& line) {
    termios2 tio{};
    ::ioctl(descriptor, TCGETS2, &tio);
    tio.c_cflag &= ~tcflag_t(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= rateFlag(line.baudRate) | kDataBits[line.dataBits - 5];
    if (line.parity != 'N')
        tio.c_cflag |= PARENB;
    if (line.parity == 'O')
        tio.c_cflag |= PARODD;
    if (line.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_ospeed = speed_t(line.baudRate);
    tio.c_ispeed = speed_t(line.baudRate);
    ::ioctl(descriptor, TCSETS2, &tio);
}

} // namespace pty_termios
