#!/usr/bin/env bash
# Runs fuzz targets side by side, each for a time or until its first finding. `make fuzz` builds what this needs.
#
# usage: [JOBS=N] run.sh SECONDS [TARGET...]
#
# A finding is saved in build/fuzz/work/TARGET/, beside the log. Repeat it with
#     FUZZ_TARGET=TARGET build/fuzz/test-bin/fuzzer FILE
# and, once it is mended, keep it in tests/fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Each target, and the pattern of the files that seed it.
declare -A seeds=(
    [source]='*.qc' [resource-source]='*.r' [type-source]='*.mt' [load-specification]='*.dls'
    [module]='*.qo' [archive]='*.ql' [interface]='*.dlo' [resource-file]='*.@(rsc|qa)'
    [design-file]='*.@(dgn|cel)' [command-line]='*.kez' [help-library]='kezhelp.txt' [override-file]='*.mgx'
)
seconds=$1
targets=("${@:2}")
((${#targets[@]})) || targets=("${!seeds[@]}")
work=$PWD/build/fuzz/work

gather_cases() {
    mkdir -p "$work/cases"
    KEEP_CASES_IN=$work/cases ctest --test-dir build/release -R '^cases/' -j "$(nproc)" >/dev/null
    cp -R data examples "$work/cases"

    # The compiler's transcripts hold their sources, as documents or in single quotes.
    awk -v cases="$work/cases" '
        /^\$ /                       { close(file); file = cases "/source-" NR ".qc" }
        /^> / && !/^> END$/          { print substr($0, 3) >file }
        /^\$ / && match($0, /\47.*;.*\47/) { print substr($0, RSTART + 1, RLENGTH - 2) >file }
    ' tests/cases/qrxcc/*/transcript.txt
    tests/fuzz/mix_types.py "$work/cases"

    # The editor's commands stand in its transcripts, each in single quotes.
    for transcript in tests/cases/kez/*/transcript.txt; do
        grep -E '^[$>] ' "$transcript" | grep -oE "'[^']*'" | tr -d "'" |
            split -l 6 --additional-suffix=.kez - "$work/cases/$(basename "$(dirname "$transcript")")-" || true
    done
    sed -nE 's/^ +(KeZ|Patch W..)> //p' data/kezhelp.txt | sed 's/  .*//' |
        split -l 6 --additional-suffix=.kez - "$work/cases/example-"

    # Its tables of messages make override files that name every row.
    grep -rhoE 'msgFac_\w+\("\w+"|"\w+", "[^"]*"\}' src/kez |
        sed -E 's/^msg.*"(.*)"/:\1/; s/^"(\w+)", "(.*)"\}/\1:\2/' |
        csplit --quiet --prefix="$work/cases/facility-" --suffix-format=%d.mgx - '/^:/' '{*}'
}

seed() {
    shopt -s globstar nullglob extglob dotglob
    mkdir -p "$work/$1/corpus"
    for file in "$work"/cases/**/${seeds[$1]} tests/fuzz/corpus/"$1"/*; do
        [[ -f $file ]] && cp "$file" "$work/$1/corpus/$(sha1sum <"$file" | cut -c 1-40)"
    done
    true
}

fuzz() {
    local log=$work/$1/log options=()
    [[ -f tests/fuzz/$1.dict ]] && options+=(-dict="tests/fuzz/$1.dict")

    # Noting where each block was allocated takes a third of the time. Repeating a finding shows it.
    export ASAN_OPTIONS=malloc_context_size=0
    if FUZZ_TARGET=$1 TMPDIR=/dev/shm build/fuzz/test-bin/fuzzer "$work/$1/corpus" -max_total_time="$seconds" \
        "${options[@]}" -max_len=20480 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$work/$1/" &>"$log"; then
        echo "$1: $(grep -E '^Done' "$log")"
    else
        echo "$1: FAILED, see $log"
        return 1
    fi
}

[[ -d $work/cases ]] || gather_cases
for target in "${targets[@]}"; do seed "$target"; done

export -f fuzz
export work seconds
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-$(nproc)}" -I {} bash -c 'fuzz {}'
