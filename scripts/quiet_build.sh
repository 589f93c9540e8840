# Sourced by the scripts that build what they run:
#   quiet_build BUILD_DIR LOG TARGET...
# configures BUILD_DIR with the defaults when it is new (so scripts/test.sh
# can go on there) and builds the targets, their output in LOG; when that
# fails the log is shown and the function fails. Builds in one folder take
# turns (edit.sh goes on building in the background while the editor runs).
quiet_build() {
    local build=$1 log=$2
    shift 2
    mkdir -p "$build"
    if ! (
        flock 9
        { [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"; } &&
            cmake --build "$build" -j"$(nproc)" --target "$@"
    ) 9>"$build/.build-lock" >"$log" 2>&1; then
        cat "$log" >&2
        echo "The build failed; the whole log is $log" >&2
        return 1
    fi
}
