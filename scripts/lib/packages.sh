# Installs the Debian packages given that are not installed yet, as root or through sudo.
install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
        echo "need root or sudo to install: ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}" ||
        { as_root apt-get update -q && as_root apt-get install -y -q --no-install-recommends "${missing[@]}"; }
}

# Runs the command given as root: directly when root already, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# The Debian packages the scripts install, all listed here.
# What configuring and building the tool needs; the tests' support (configured too, as
# BUILD_TESTING is on unless turned off) finds libmodbus through pkg-config. CMake finds Qt
# Charts only with the OpenGL development files beside it; rsvg-convert renders the icon's PNG
# sizes. Qt SQL's headers come with qt6-base-dev; its SQLite and PostgreSQL drivers are packaged
# apart.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev
                libqt6opengl6-dev libmodbus-dev libqrencode-dev librsvg2-bin
                libqt6sql6-sqlite libqt6sql6-psql)
# What the tests talk through besides: socat stands in for a serial-to-Ethernet gateway; zbarimg
# reads the labels' QR codes back; pymodbus serves Modbus TCP (it imports serial_asyncio, which
# its package only recommends and installs here leave out). The tests start a PostgreSQL server
# of their own from postgresql's programs, in a temporary folder, and never use the system's.
TEST_PACKAGES=(socat zbar-tools postgresql python3-pymodbus python3-serial-asyncio)
# The Debian package (scripts/package-check): CPack's DEB generator takes the dependencies from
# dpkg-shlibdeps (dpkg-dev), which needs file; the installed entry and AppStream file are
# validated with desktop-file-validate and appstreamcli, the manual pages with man (man-db).
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream man-db)
# A virtual display, for the window where there is none.
DISPLAY_PACKAGES=(xvfb xauth)
# The libFuzzer build (scripts/fuzz).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Instruction counts in the benchmarks (bench/run).
BENCH_PACKAGES=(valgrind)
