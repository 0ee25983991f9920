#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer;
# the fuzz preset) and runs each on its seed corpus for SECONDS.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     all targets unless some are named
#   scripts/fuzz.sh --if-clang SECONDS      the same, or nothing without clang (make test)
#
# Targets: repaint-archive settings statistics language scene png numbers savedata. Each starts
# from its seeds (fuzz/corpus/<target>, and build/fuzz/seeds/<target> made from the
# shipped files by fuzz/make_seeds.py). Up to JOBS (default 6) run at once. Inputs
# that widen coverage are kept in
# build/fuzz/corpus/<target>, each target's log in build/fuzz/logs/<target>.log, and a
# finding (crash, leak, timeout, broken rule) in build/fuzz/findings/ as <target>-*,
# which makes the run end with status 1. One summary line per target.
set -euo pipefail
cd "$(dirname "$0")/.."

if_clang=0
if [ "${1:-}" = "--if-clang" ]; then
  if_clang=1
  shift
fi
seconds=${1:?usage: scripts/fuzz.sh [--if-clang] SECONDS [TARGET...]}
shift
all=(repaint-archive settings statistics language scene png numbers savedata)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  if [ $if_clang -eq 1 ]; then
    echo "fuzz: no clang with libFuzzer here; the short fuzz run is skipped"
    exit 0
  fi
  echo "fuzz: clang++ and its libFuzzer runtime are needed (Debian: clang)" >&2
  exit 2
fi

out=build/fuzz
mkdir -p "$out/logs" "$out/findings"
rm -rf "$out/seeds" "$out/dicts"
python3 fuzz/make_seeds.py >/dev/null
cmake --preset fuzz >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("$t-fuzz"); done
if ! cmake --build --preset fuzz -j "${JOBS:-6}" --target "${build_targets[@]}" >"$out/logs/build.log" 2>&1; then
  tail -30 "$out/logs/build.log" >&2
  echo "fuzz: the build failed (see $out/logs/build.log)" >&2
  exit 2
fi

run() {
  local t=$1
  local dict=() args=()
  [ -f "$out/dicts/$t.dict" ] && dict=(-dict="$out/dicts/$t.dict")
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  local seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds+=("fuzz/corpus/$t")
  [ -d "$out/seeds/$t" ] && seeds+=("$out/seeds/$t")
  mkdir -p "$out/corpus/$t"
  rm -f "$out/findings/$t-"*
  # Leaks count as findings; a store writes files, so every target gets a folder of
  # its own below the system's temporary one. The game's own fonts only: fontconfig's
  # caches are process-wide and report as leaks now and then, outside our code.
  ZELV_SYSTEM_FONTS=0 ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/fuzz/$t-fuzz" "$out/corpus/$t" "${seeds[@]}" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t-" >"$out/logs/$t.log" 2>&1
}

summary() {
  local t=$1 status=$2 log="$out/logs/$1.log"
  local runs cov ft corpus findings
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  findings=$(find "$out/findings" -name "$t-*" -type f | wc -l)
  printf 'fuzz: %-16s %5s s  %10s runs  cov %6s  ft %6s  corpus %5s  findings %s\n' \
    "$t" "$seconds" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$findings"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "fuzz: $t failed (status $status); see $log" >&2
    grep -m5 -E 'ERROR|fuzz: |SUMMARY' "$log" >&2 || true
    return 1
  fi
}

pids=()
names=()
failed=0
finish_one() {
  local i=$1 status=0
  wait "${pids[$i]}" || status=$?
  summary "${names[$i]}" "$status" || failed=1
}
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "${JOBS:-6}" ]; then
    finish_one 0
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do finish_one "$i"; done
exit $failed
