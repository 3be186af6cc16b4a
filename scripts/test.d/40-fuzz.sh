#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan on the whole intake) in build-fuzz and runs
# each for a fixed time from its seed corpus. Any crash, leak, sanitizer report or broken property
# fails the run; the input is left in build-fuzz/artifacts/ to be kept as a regression fixture.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${CORVANEL_FUZZ_SECONDS:-45}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCORVANEL_FUZZ=ON -DCORVANEL_CORE_ONLY=ON -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(fuzz_inflate fuzz_zip_package fuzz_workbook fuzz_csv fuzz_read_table)
cmake --build build-fuzz --target "${targets[@]}"
mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  seeds="fuzz/corpus/${target#fuzz_}"
  work=$(mktemp -d)
  echo "== $target for ${seconds}s"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
      "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=32768 -rss_limit_mb=2560 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "$work" "$seeds" \
      >"build-fuzz/$target.log" 2>&1; then
    tail -60 "build-fuzz/$target.log"
    rm -rf "$work"
    echo "FAILED: $target (input in build-fuzz/artifacts/)"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$target.log" | tr '\n' ' '
  echo
  rm -rf "$work"
done
