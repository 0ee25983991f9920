#!/usr/bin/env bash
# Builds the repaint archive fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on the seed archives.
#
#   scripts/fuzz-repaint-archive.sh [SECONDS]      (default 600)
#
# New inputs that widen coverage go to build/fuzz/corpus; a crash is written to
# build/fuzz/ as crash-* and ends the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
out=build/fuzz
mkdir -p "$out/corpus"
python3 fuzz/make_seeds.py >/dev/null

# The fuzz preset builds the engine and the game with clang and the sanitizers.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-6}" --target repaint-archive-fuzz
echo "fuzz: running for $seconds s"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$out/fuzz/repaint-archive-fuzz" "$out/corpus" fuzz/corpus/repaint-archive \
  -dict=fuzz/repaint-archive.dict -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=20 -artifact_prefix="$out/" -print_final_stats=1
