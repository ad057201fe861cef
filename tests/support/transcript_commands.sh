# Commands that every transcript may use.

# hex FILE [OFFSET [COUNT]]: the bytes in hexadecimal, sixteen a line.
hex() { od -A n -v -t x1 -j "$((${2:-0}))" ${3:+-N "$(($3))"} "$1" | cut -c 2-; }

# words FILE OFFSET COUNT: COUNT little-endian signed 32-bit numbers, on one line.
words() { od -A n -v -t d4 -j "$(($2))" -N "$((4 * ($3)))" "$1" | xargs; }

# poke FILE OFFSET BYTE...: overwrites bytes, each given in hexadecimal.
poke() {
    local file=$1 offset=$2
    shift 2
    printf '%b' "${@/#/\\x}" | dd of="$file" bs=1 seek="$((offset))" conv=notrunc status=none
}

# size FILE: its length in bytes.
size() { stat -L -c %s "$1"; }

# quiet COMMAND...: runs a tool and drops its banner, the first line of what it prints.
quiet() {
    "$@" 2>&1 | tail -n +2
    return "${PIPESTATUS[0]}"
}

# unprivileged COMMAND...: runs it without the superuser's right to ignore the permissions of files.
unprivileged() { if ((EUID == 0)); then setpriv --bounding-set=-all --inh-caps=-all "$@"; else "$@"; fi; }

# edit FILE COMMAND...: runs kez on the file with these commands, each shown before its output. There is no banner, no
# prompt and no progress bar. Nothing is asked, but the patch dialogue reads its commands from standard input.
edit() {
    write_edit_files "${@:2}"
    KEZINI=.quiet.kez kez "$1" @.edit.kez 2>/dev/null
}

# typed FILE COMMAND...: the same at a terminal, where the lines of standard input are typed as the answers to what the
# editor asks.
typed() {
    write_edit_files "${@:2}"
    KEZINI=.quiet.kez atterminal kez "$1" @.edit.kez 2>/dev/null
}

write_edit_files() {
    printf '%s\n' 'set output/echo' "$@" >.edit.kez
    printf '%s\n' 'set nobanner' 'set prompt ""' >.quiet.kez
}

# module NAME SOURCE: compiles one line of QRX into NAME.qo, and leaves no source behind.
module() { echo "$2" >"$1.qc" && quiet qrxcc -c "$1.qc" && rm "$1.qc"; }

# listing NAME [OPTION...]: compiles NAME.qc and lists its instructions.
listing() { quiet qrxcc -c "${@:2}" "$1" && qrxvm code "$1.qo"; }

# execute NAME [INPUT...]: compiles NAME.qc, links it with the other inputs as NAME.qa and runs it on the test machine.
execute() { quiet qrxcc -c "$1" && quiet qrxld "-a$1.qa" "$@" && qrxvm run "$1.qa"; }

# compile [OPTION...]: compiles standard input as t.qc.
compile() { cat >t.qc && quiet qrxcc -c "$@" t.qc; }

# data_bytes [OPTION...], data_longs [OPTION...]: compile standard input and show the module's initialised data.
data_bytes() { compile "$@" && hex t.qo "$(words t.qo 32 1)" "$(words t.qo 36 1)"; }
data_longs() { compile "$@" && words t.qo "$(words t.qo 32 1)" "$(words t.qo 36 1) / 4"; }

# play_guide PAGE: runs the examples of a page of docs/. Its C blocks are files, named in their first lines, and its
# console blocks are a transcript.
play_guide() {
    mkdir guide && awk '
        /^```c$/       { getline; file = "guide/" $2 }
        /^```console$/ { getline; file = "guide/transcript.txt" }
        /^```$/        { file = "" }
        file           { print > file }' "$SOURCE/docs/$1" &&
        grep -q '^\$ ' guide/transcript.txt && bash "$SOURCE/tests/support/run_transcript.sh" "$BUILD" "$PWD/guide"
}
