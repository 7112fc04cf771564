#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three times (plain,
# AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer) and the Windows
# tests under Wine. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh test

jobs=$(nproc)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/app/tsan.supp"
[[ -f tests/app/tsan.supp ]] || export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

run_suite() { # name, ctest arguments, cmake arguments...
    local name=$1 ctest_args=$2
    shift 2
    echo "=== $name build ==="
    cmake -S . -B "build/ci-$name" -G Ninja -DVELLARO_WERROR=ON -DVELLARO_BUILD_BENCH=ON "$@"
    cmake --build "build/ci-$name" -j "$jobs"
    echo "=== $name tests ==="
    # shellcheck disable=SC2086
    ctest --test-dir "build/ci-$name" -j "$jobs" --output-on-failure --timeout 600 $ctest_args
}

run_suite default "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite asan-ubsan "" -DCMAKE_BUILD_TYPE=Debug -DVELLARO_SANITIZE=address,undefined
run_suite tsan "-LE no-tsan" -DCMAKE_BUILD_TYPE=Debug -DVELLARO_SANITIZE=thread

if [[ -x scripts/windows-tests.sh ]]; then
    echo "=== Windows build under Wine ==="
    scripts/windows-tests.sh
fi
echo "All test suites passed."
