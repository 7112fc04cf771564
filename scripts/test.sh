#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then builds and runs every test three times (plain,
# AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer) and the Windows
# tests under Wine. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

echo "=== include rules ==="
scripts/check-includes.sh
echo "=== the glossary's words ==="
python3 scripts/check-words.py

jobs=$(nproc)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The window's tests add their own suppressions for Qt's uninstrumented libraries.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

run_suite() { # name, cmake arguments...
    local name=$1
    shift
    echo "=== $name build ==="
    cmake -S . -B "build/ci-$name" -G Ninja -DVELLARO_WERROR=ON -DVELLARO_BUILD_BENCH=ON "$@"
    cmake --build "build/ci-$name" -j "$jobs"
    echo "=== $name tests ==="
    ctest --test-dir "build/ci-$name" -j "$jobs" --output-on-failure --timeout 600
}

run_suite default -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite asan-ubsan -DCMAKE_BUILD_TYPE=Debug -DVELLARO_SANITIZE=address,undefined
run_suite tsan -DCMAKE_BUILD_TYPE=Debug -DVELLARO_SANITIZE=thread

echo "=== fuzzing (clang, ASan + UBSan) ==="
scripts/fuzz.sh 9

if [[ -x scripts/windows-tests.sh ]]; then
    echo "=== Windows build under Wine ==="
    scripts/windows-tests.sh
fi
echo "All test suites passed."
