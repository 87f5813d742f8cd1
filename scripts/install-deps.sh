#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the station need. Idempotent.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qttools5-dev libqt5sql5-sqlite libqt5sql5-odbc libqt5sql5-psql libqt5charts5-dev
  unixodbc odbcinst tdsodbc libsqlite3-dev sqlite3
  libkreport3-dev libkproperty3-dev
  libcurl4-openssl-dev libxlsxwriter-dev libcups2-dev cups cups-client liblua5.4-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  xdotool openbox imagemagick x11-utils xclip
  python3-openpyxl libxml2-utils
  python3-pyftpdlib python3-openssl openssl
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages present."
else
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# SQL Server is reached through the FreeTDS ODBC driver by the name "FreeTDS". tdsodbc registers it
# unless its debconf question was answered "no"; register it then.
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini
fi
