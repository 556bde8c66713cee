#!/usr/bin/env bash
# Installs what building and testing soafft needs on a Debian machine.
# As root it runs apt-get itself; otherwise it prints the command to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev
  libfftw3-dev libcli11-dev libfmt-dev nlohmann-json3-dev gnuplot-nox
  # make bench builds FFTW for this processor from Debian's source package:
  # dpkg-source unpacks it; jq makes the table of the DLL's stand-in.
  dpkg-dev jq
  # The 32-bit Windows DLL (preset mingw32): the cross compiler, GoogleTest's
  # sources to build with it, and wine with its 32-bit loader to run the tests.
  g++-mingw-w64-i686 googletest wine wine32:i386
  # The 64-bit Windows DLL (preset mingw64): its cross compiler, and wine64,
  # which runs its tests and fftbench's 64-bit runner natively.
  g++-mingw-w64-x86-64-win32 wine64
  # The same 32-bit code and suites on 32-bit Linux (preset linux-i686): gcc's
  # -m32 libraries, and qemu-i386 for kernels that run no 32-bit programs.
  g++-multilib qemu-user
)

# wine32 is an i386 package: the architecture must be known to dpkg first.
add_i386=false
if ! { [ "$(dpkg --print-architecture)" = i386 ] || dpkg --print-foreign-architectures | grep -qx i386; }; then
  add_i386=true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if $add_i386; then
  cmd="dpkg --add-architecture i386 && $cmd"
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  if $add_i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "missing packages: ${missing[*]}" >&2
  echo "run as root: $cmd" >&2
  exit 1
fi
