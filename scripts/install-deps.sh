#!/bin/sh
# Installs the Debian packages that building and testing krevin need; quick
# when everything is there already. With --bench, also the tools that the
# benchmark compares against.
set -e

packages="build-essential cmake flex bison libfl-dev libfltk1.3-dev libx11-dev libgtest-dev
 mono-mcs ghdl libsystemc-dev
 texlive-latex-base texlive-latex-recommended texlive-fonts-recommended texlive-lang-french
 xvfb xauth xdotool
 clang libclang-rt-14-dev
 berkeley-abc yosys iverilog graphviz groff-base
 libbdd-dev"
if [ "$1" = "--bench" ]; then
  packages="$packages time valgrind linux-perf verilator yosys-dev"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "missing packages:$missing (run this script as root to install them)" >&2
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
