#!/bin/sh
# Prints how the 32-bit x86 programs started on this machine are emulated,
# or nothing when they are not. An enabled binfmt_misc entry for i386 ELF
# (qemu-user's set-up or ../shared/winequ registers one) sends every such
# program to its interpreter before the kernel's own ELF loader is asked, so
# while it is there a 32-bit program that runs says nothing of the kernel.
# fftbench reads the registrations the same way (host/plugins/emulation.cpp).
# BINFMT_MISC_DIR names another folder laid out as /proc/sys/fs/binfmt_misc.
dir=${BINFMT_MISC_DIR:-/proc/sys/fs/binfmt_misc}
[ "$(cat "$dir/status" 2>/dev/null)" = enabled ] || exit 0
for entry in "$dir"/*; do
    name=${entry##*/}
    case $name in status | register) continue ;; esac
    [ "$(sed -n 1p "$entry" 2>/dev/null)" = enabled ] || continue
    magic=$(sed -n 's/^magic //p' "$entry")
    # ELF, 32-bit class, little-endian; machine 3 (i386) in bytes 18-19.
    case $magic in 7f454c460101*) ;; *) continue ;; esac
    [ "$(printf %s "$magic" | cut -c37-40)" = 0300 ] || continue
    echo "binfmt_misc entry $name: $(sed -n 's/^interpreter //p' "$entry")"
    exit 0
done
