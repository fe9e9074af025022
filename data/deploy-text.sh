#!/bin/sh
# Deploys a UTF-8 text file in code page 932 with CR LF line ends: deploy-text.sh IN OUT
set -e
mkdir -p "$(dirname "$2")"
sed 's/\r*$/\r/' "$1" | iconv -f UTF-8 -t CP932 > "$2.tmp"
mv "$2.tmp" "$2"
