#!/usr/bin/env bash
# Fails when a folder of src/ includes from a folder above it. The order is read from the
# README's line "Folders are static libraries whose dependencies point one way:", the only
# place it is written: levels separated by "→", folders of one level by commas. A folder
# may include its own headers and those of any lower level, never a sibling's or a
# higher one's. The document and every folder below it include no widget header: a Qt
# header counts as one when the widget library ships a header of that name.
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
widgets=${SORVELA_QT_WIDGETS_DIR:-}
if [ -z "$widgets" ]; then
    for candidate in /usr/include/x86_64-linux-gnu/qt6/QtWidgets /usr/include/aarch64-linux-gnu/qt6/QtWidgets \
                     /usr/include/qt6/QtWidgets; do
        [ -d "$candidate" ] && { widgets=$candidate; break; }
    done
fi
if [ -z "$widgets" ] || [ -z "${level[document]+x}" ]; then
    echo "check-layers: cannot tell widget headers apart (no QtWidgets folder or no document level)" >&2
    status=1
else
    for folder in "${!level[@]}"; do
        [ "${level[$folder]}" -le "${level[document]}" ] || continue
        [ -d "$root/src/$folder" ] || continue
        while IFS= read -r hit; do
            file=${hit%%:*}
            rest=${hit#*:}
            line=${rest%%:*}
            header=$(echo "$rest" | sed -E 's/.*#[[:space:]]*include[[:space:]]+<([^>]+)>.*/\1/')
            header=${header#QtWidgets/}
            if [ -e "$widgets/$header" ]; then
                echo "${file#$root/}:$line: $folder/ includes the widget header <$header>" >&2
                status=1
            fi
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' "$root/src/$folder" || true)
    done
fi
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
[ $status -eq 0 ] && echo "check-layers: ${#level[@]} folders, every include points down, no widget below the document"
exit $status
