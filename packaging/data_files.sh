# Sourced by the Ledgefall launchers before they start a program, so that a
# broken install is named instead of a program that ends without a word:
#   require_files LAUNCHER FOLDER FILE...
# Every FILE, relative to FOLDER, must be a readable regular file. Otherwise
# the missing ones are named on standard error and, since a desktop entry
# has no terminal, in a desktop notification where notify-send exists, and
# the launcher ends with status 1.
require_files() {
    launcher=$1
    folder=$2
    shift 2
    missing=
    for file in "$@"; do
        if [ ! -f "$folder/$file" ] || [ ! -r "$folder/$file" ]; then
            missing="$missing $file"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "$launcher: cannot start, missing from $folder:$missing" >&2
    if command -v notify-send >/dev/null 2>&1; then
        # In the background: a desktop without a notification service must
        # not hold the launcher.
        notify-send "$launcher cannot start" "Missing from $folder:$missing" >/dev/null 2>&1 &
    fi
    exit 1
}
