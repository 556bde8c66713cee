#!/usr/bin/env bash
# Builds FFTW's single precision for this processor, once, into the build
# tree ($FFTW_NATIVE_DIR, default build/fftw-native): the source of the FFTW
# that Debian ships (the same version), configured with every SIMD extension
# the processor has, static and position-independent so that the second FFTW
# peer can carry it inside itself (both builds share the soname
# libfftw3f.so.3; two peers in one process must not resolve to one library).
#
# Prints what it does on stderr. Exit 0: the build is in $FFTW_NATIVE_DIR/install
# (lib/libfftw3f.a, include/fftw3.h, soafft-build.txt: the tag and the configure
# options). Exit 3: no FFTW can be built here; the last line on stdout says why.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=${FFTW_NATIVE_DIR:-$PWD/build/fftw-native}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
prefix=$dest/install
record=$prefix/soafft-build.txt
jobs=${FFTW_JOBS:-$(nproc)}

if [ -f "$record" ] && [ -f "$prefix/lib/libfftw3f.a" ]; then
  exit 0
fi

say() { echo "fftw: $*" >&2; }
unavailable() { echo "$*"; exit 3; }

# The SIMD extensions FFTW can use that this processor has, every one: its
# planner does choose SSE2 and AVX codelets beside AVX2 and AVX-512 ones
# (FFTW_PATIENT on an AMD EPYC, Zen 5), and a build without the SSE2 and
# AVX sets, though a quarter fewer objects to compile, planned plans up to
# a fifth slower at several sizes from 512 to 2^18.
flags=$(grep -m1 '^flags' /proc/cpuinfo || true)
has() { [[ " $flags " == *" $1 "* ]]; }
simd=() tag=()
has sse2 && simd+=(--enable-sse2) && tag=(sse2)
has avx && simd+=(--enable-avx) && tag=(avx)
has avx2 && simd+=(--enable-avx2) && tag=(avx2)
has avx512f && simd+=(--enable-avx512) && tag=(avx512)
has fma && simd+=(--enable-fma) && tag+=(fma)

# Debian's version of the package, so that both peers are the same FFTW.
version=$(dpkg-query -W -f='${Version}' libfftw3-single3 2>/dev/null) ||
  unavailable "Debian's libfftw3-single3 is not installed"

# `apt-get source` needs a source entry for the archive. Where there is none,
# one is added in a file of its own, made from the binary entries of this
# release.
src_entries() {
  grep -rhsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*\bdeb-src\b' \
    /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null | head -1
}
if [ -z "$(src_entries)" ]; then
  [ "$(id -u)" -eq 0 ] || unavailable "no source entry for Debian's archive in apt's lists, and adding one needs root"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || unavailable "cannot tell this Debian release's name"
  added=/etc/apt/sources.list.d/soafft-deb-src.sources
  # The deb822 stanzas of the binary archive for this release, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v release="$codename" '
      function flush() { if (stanza != "" && isdeb && forrelease) printf "%s\n", stanza; stanza = ""; isdeb = forrelease = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isdeb = 1; stanza = stanza "Types: deb-src\n"; next }
      /^Suites:/ { if ($0 ~ ("[[:space:]]" release "([[:space:]]|$)")) forrelease = 1 }
      /^#/ { next }
      { stanza = stanza $0 "\n" }
      END { flush() }' "$f"
  done > "$added.tmp"
  # One-line entries (sources.list) become one more stanza each.
  grep -hsE "^[[:space:]]*deb[[:space:]].*[[:space:]]$codename[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -E 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//' |
    awk '{ printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $1, $2; for (i = 3; i <= NF; i++) printf " %s", $i; printf "\n\n" }' \
    >> "$added.tmp" || true
  if ! grep -q '^URIs:' "$added.tmp"; then
    rm -f "$added.tmp"
    unavailable "no entry for Debian's archive of $codename to make a source entry from"
  fi
  mv "$added.tmp" "$added"
  say "added a source entry for Debian's archive: $added"
  apt-get update -qq >/dev/null 2>&1 || unavailable "apt-get update failed after adding $added"
fi

src=$dest/source
rm -rf "$src" "$dest/obj"
mkdir -p "$src"
say "fetching Debian's source of fftw3 $version"
if ! (cd "$src" && apt-get source -qq -o APT::Sandbox::User=root "fftw3=$version" >"$dest/source.log" 2>&1); then
  apt-get update -qq >/dev/null 2>&1 || true
  (cd "$src" && apt-get source -qq -o APT::Sandbox::User=root "fftw3=$version" >"$dest/source.log" 2>&1) ||
    unavailable "cannot fetch Debian's source of fftw3 $version ($(tail -1 "$dest/source.log"))"
fi
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'fftw3-*' | head -1)
[ -n "$tree" ] || unavailable "Debian's source of fftw3 did not unpack (dpkg-dev missing?)"

options=(--enable-float "${simd[@]}" --enable-static --disable-shared --with-pic --disable-fortran
         --disable-doc)
cflags="-O3 -march=native"
mkdir -p "$dest/obj"
say "configuring: ${options[*]} CFLAGS=\"$cflags\""
(cd "$dest/obj" && "$tree/configure" --prefix="$prefix" "${options[@]}" CFLAGS="$cflags" \
   >"$dest/configure.log" 2>&1) || unavailable "FFTW's configure failed (see $dest/configure.log)"

# make's own output goes to a log; a line every 15 s shows that it goes on.
say "building with $jobs jobs (log: $dest/build.log)"
start=$SECONDS
(cd "$dest/obj" && make -j"$jobs" >"$dest/build.log" 2>&1 && make install >>"$dest/build.log" 2>&1) &
builder=$!
while kill -0 "$builder" 2>/dev/null; do
  sleep 15 & wait $! || true
  kill -0 "$builder" 2>/dev/null &&
    say "building: $(find "$dest/obj" -name '*.lo' | wc -l) objects compiled, $((SECONDS - start)) s"
done
wait "$builder" || unavailable "FFTW's build failed (see $dest/build.log)"
say "built in $((SECONDS - start)) s"

{
  echo "tag=${tag[*]}"
  echo "configure=${options[*]} CFLAGS=$cflags"
  echo "source=fftw3 $version (Debian source package)"
} > "$record"
