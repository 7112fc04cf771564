# SPDX-License-Identifier: MIT
# Shared by the Windows measures: the cross-build of their targets, then Wine
# in an X server of its own and a prefix of its own, with Wine's fonts as the
# tests have them. Sourced from the repository's root; sets $root and $build.

root=$PWD
build=$root/build-win-bench

# Cross-builds (Release) the targets @.. into $build.
build_bench_targets() {
    cmake -S . -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_GUI=ON -DVELLARO_BUILD_TESTS=OFF \
        -DVELLARO_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" --target "$@" >/dev/null
}

# The prefix made once, an X server for this run, and the Wine server kept up
# between the measure's programs.
start_wine() {
    export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    xvfb_pid=
    trap stop_wine EXIT
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        (unset DISPLAY; wineboot -i >/dev/null 2>&1 || true; wineserver -w)
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    : >"$build/display"
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$build/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s "$build/display" ]] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$build/display")
    wineserver -p
}

stop_wine() {
    wineserver -k 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    return 0
}
