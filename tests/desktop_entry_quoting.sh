#!/usr/bin/env bash
# The desktop entries' command lines for launcher paths that need quoting:
# packaging/desktop_entry.cmake, run as the install runs it, must write a
# valid entry (desktop-file-validate) whose Exec gives back the path as its
# one argument, and leave a path that needs nothing unquoted, as lintian
# reads it. desktop_entry_quoting.sh needs no build.
set -u
. "$(dirname "$0")/e2e_lib.sh"
paths=(
    "/usr/games/ledgefall"
    "/opt/with space/games/ledgefall"
    '/opt/a$HOME/games/ledgefall'
    '/opt/100%d/games/ledgefall'
    '/opt/"quoted"/games/ledgefall'
    '/opt/back\slash/games/ledgefall'
    '/opt/`tick`/games/ledgefall'
    "/opt/it's; (all) <of> |them| & ~*?#/games/ledgefall"
)
n=0
for path in "${paths[@]}"; do
    n=$((n + 1))
    destination="$work/entry $n"
    if ! cmake -DENTRY=ledgefall -DTEMPLATE="$root/packaging/ledgefall.desktop.in" -DLAUNCHER="$path" \
        -DDESTINATION="$destination" -DWORK_DIR="$work/scratch" -P "$root/packaging/desktop_entry.cmake" \
        >"$work/cmake.log" 2>&1; then
        cat "$work/cmake.log"
        fail "an entry is written for $path"
        continue
    fi
    entry="$destination/ledgefall.desktop"
    desktop_command "$entry"
    check "Exec starts $path" \
        "$([ ${#command_line[@]} -eq 1 ] && [ "${command_line[0]}" = "$path" ] && echo true || echo false)"
    check_that "the entry for $path is valid" desktop-file-validate "$entry"
done
check "a path without reserved characters stays unquoted" \
    "$(grep -qx 'Exec=/usr/games/ledgefall' "$work/entry 1/ledgefall.desktop" && echo true || echo false)"
summary
