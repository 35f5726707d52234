#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build make pkg-config ccache
  # Qt 6 (Core, Gui, Widgets, PrintSupport, Sql with ODBC, Test)
  qt6-base-dev qt6-base-dev-tools libqt6sql6-odbc libgl-dev
  # file formats and exchanges
  libtinyxml2-dev libzip-dev libxlsxwriter-dev libfreexl-dev unixodbc-dev unixodbc tdsodbc
  qtkeychain-qt6-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # real consumers of what the program writes: PDF readers, an office suite that opens
  # .docx, .xlsx and .emf, and two ODBC drivers with a database server for the upload
  poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-draw-nogui
  libsqliteodbc postgresql-15 odbc-postgresql
  # the encrypted-login test: a TLS server of its own (GnuTLS) with certificates made by openssl
  libgnutls28-dev openssl
  # fonts the drawings ask for (Arial / Courier New metrics, CJK faces)
  fonts-liberation2 fonts-wqy-zenhei fontconfig
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
