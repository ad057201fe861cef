#!/usr/bin/env bash
# Plays one transcript in a copy of its folder and compares what happens with what it says. See tests/README.md.
#
# usage: run_transcript.sh BUILD_FOLDER CASE_FOLDER

BUILD=$(realpath "$1")
_case=$(realpath "$2")
_support=$(dirname "$(realpath "$0")")
SOURCE=$(realpath "$_support/../..")
export BUILD SOURCE LC_ALL=C PATH="$BUILD/bin:$BUILD/test-bin:$PATH"
unset QRX_COMP RSC_COMP RSC_LIB QRXDF_OPT QRXLD_STDLIB QV QV_RSRCPATH WXTTOOLS_ERROR WXTTOOLS_WARN
unset KEZINI KEZDGN KEZ_HELPLIB QV_KEZ QV_CONSOLELOG QV_USEOUTPUTDEBUGSTRING MAKEFLAGS MAKELEVEL
umask 022

# shellcheck source=transcript_commands.sh
source "$_support/transcript_commands.sh"

_scratch=$(realpath "$(mktemp -d)")
trap 'rm -rf "$_scratch"' EXIT
cp -R "$_case" "$_scratch/case"
rm "$_scratch/case/transcript.txt"
cd "$_scratch/case" || exit

_play() {
    eval "$1" >"$_scratch/output" 2>&1 </dev/null
    local status=$?
    sed -e "s|$_scratch/case|<case>|g" -e "s|$BUILD|<build>|g" "$_scratch/output"
    [[ $(tail -c 1 "$_scratch/output" | tr '\0' 0) ]] && echo " (no line end)"
    ((status == 0)) || echo "[$status]"
}

mapfile -t _lines <"$_case/transcript.txt"
for ((_at = 0; _at < ${#_lines[@]}; _at++)); do
    case ${_lines[_at]} in
    '# '*) printf '%s\n' "${_lines[_at]}" ;;
    '') [[ ${_lines[_at + 1]} == '# '* ]] && echo ;;
    '$ '*)
        printf '%s\n' "${_lines[_at]}"
        _command=${_lines[_at]:2}
        while [[ ${_lines[_at + 1]} == '> '* || ${_lines[_at + 1]} == '>' ]]; do
            printf '%s\n' "${_lines[++_at]}"
            _command+=$'\n'${_lines[_at]:2}
        done
        _play "$_command"
        ;;
    esac
done >"$_scratch/played"

# The fuzzers start from the files that the transcripts use and make.
[[ ${KEEP_CASES_IN:-} ]] && cp -R "$_scratch/case" "$(mktemp -d -p "$KEEP_CASES_IN")"

diff --text --unified --label expected --label actual "$_case/transcript.txt" "$_scratch/played"
