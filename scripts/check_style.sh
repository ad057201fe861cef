#!/usr/bin/env bash
# Checks the layout of the C++ sources, and that every include points the way that src/CMakeLists.txt allows.
# With --fix, lays the sources out instead of complaining.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ ${1:-} == --fix ]] && mode=(-i) || mode=(--dry-run --Werror)
find src tests bench \( -path tests/cases -o -path tests/fuzz/corpus \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -n 40 -P "$(nproc)" clang-format "${mode[@]}"

grep -rE '^#include' src | awk -f scripts/check_includes.awk src/CMakeLists.txt -
