# Installs the Debian packages given that are not installed yet, as root or through sudo.
install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
        { "${as_root[@]}" apt-get update -q && "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; }
}

# The Debian packages the scripts install, all listed here.
# What configuring and building the tool needs; the tests' support (configured too, as
# BUILD_TESTING is on unless turned off) finds libmodbus through pkg-config. CMake finds Qt
# Charts only with the OpenGL development files beside it.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev
                libqt6opengl6-dev libmodbus-dev libqrencode-dev)
# What the tests talk through besides: socat stands in for a serial-to-Ethernet gateway; zbarimg
# reads the labels' QR codes back.
TEST_PACKAGES=(socat zbar-tools)
# A virtual display, for the window where there is none.
DISPLAY_PACKAGES=(xvfb xauth)
# The libFuzzer build (scripts/fuzz).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Instruction counts in the benchmarks (bench/run).
BENCH_PACKAGES=(valgrind)
