#!/usr/bin/env bash
# Sees to it that the named things are on this machine: installs their Debian packages when it may, else names them.
#
# usage: need.sh THING...
set -euo pipefail

have_program() { command -v "$1" >/dev/null; }
have_header() { echo "#include <$1>" | c++ -x c++ -E - &>/dev/null; }
have_clang_runtime() { have_program clang++ && [[ -e $(clang++ -print-file-name="libclang_rt.$1-$(uname -m).a") ]]; }

missing=()
for thing; do
    case $thing in
    c++) have_program c++ || missing+=(g++) ;;
    cc) have_program cc || missing+=(gcc) ;;
    ninja) have_program ninja || missing+=(ninja-build) ;;
    gtest) have_header gtest/gtest.h || missing+=(libgtest-dev) ;;
    sanitizers) have_clang_runtime asan && have_clang_runtime fuzzer || missing+=(clang libclang-rt-dev) ;;
    llvm) have_program llvm-ar && have_program llvm-rc || missing+=(llvm) ;;
    time) [[ -x /usr/bin/time ]] || missing+=(time) ;;
    lld) have_program ld.lld || missing+=(lld) ;;
    man) have_program man || missing+=(man-db) ;;
    *) have_program "$thing" || missing+=("$thing") ;;
    esac
done
((${#missing[@]})) || exit 0

please_install() {
    echo "Please install: ${missing[*]}" >&2
    exit 1
}

# sudo may ask for the password, but only of someone at a terminal.
as_root=()
if ((EUID != 0)); then
    have_program apt-get && have_program sudo || please_install
    as_root=(sudo)
    if ! sudo --non-interactive true 2>/dev/null; then
        [[ -t 0 ]] || please_install
        echo "Installing ${missing[*]} takes root's rights: sudo asks for your password."
        sudo true || please_install
    fi
fi
have_program apt-get || please_install
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "${missing[@]}"
