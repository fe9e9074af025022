#!/usr/bin/env bash
# Fails when a folder of src/ includes from a folder above it. The order is read from the
# README's line "Folders are static libraries whose dependencies point one way:", the only
# place it is written: levels separated by "→", folders of one level by commas. A folder
# may include its own headers and those of any lower level, never a sibling's or a
# higher one's.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
order=$(grep -A1 'dependencies point one way:' "$root/README.md" | tail -n 1 | sed 's/^[[:space:]]*//; s/\.[[:space:]]*$//')
if [ -z "$order" ]; then
    echo "check-layers: the README no longer states the folder order" >&2
    exit 2
fi

declare -A level
n=0
IFS='>' read -r -a steps <<<"$(echo "$order" | sed 's/→/>/g')"
for step in "${steps[@]}"; do
    IFS=',' read -r -a names <<<"$step"
    for name in "${names[@]}"; do
        name=$(echo "$name" | tr -d '[:space:]`')
        [ -n "$name" ] && level[$name]=$n
    done
    n=$((n + 1))
done

status=0
for folder in "${!level[@]}"; do
    [ -d "$root/src/$folder" ] || { echo "check-layers: src/$folder named in the README does not exist" >&2; status=1; continue; }
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        included=$(echo "$rest" | sed -E 's/.*#include "([a-z]+)\/.*/\1/')
        [ "$included" = "$folder" ] && continue
        if [ -z "${level[$included]+x}" ]; then
            echo "${file#$root/}:$line: includes from $included/, which has no place in the folder order" >&2
            status=1
        elif [ "${level[$included]}" -ge "${level[$folder]}" ]; then
            echo "${file#$root/}:$line: $folder/ includes from $included/, which is not below it" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' "$root/src/$folder" || true)
done
for dir in "$root"/src/*/; do
    name=$(basename "$dir")
    [ -n "${level[$name]+x}" ] || { echo "check-layers: src/$name has no place in the README's folder order" >&2; status=1; }
done
# Every file the program writes goes through io::WriteFileAtomically; QSaveFile reports a
# commit on a full disk as success.
if grep -rn 'QSaveFile' "$root/src" >&2; then
    echo "check-layers: src/ writes a file without io::WriteFileAtomically" >&2
    status=1
fi
[ $status -eq 0 ] && echo "check-layers: ${#level[@]} folders, every include points down"
exit $status
