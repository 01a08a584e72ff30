#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz"), runs each for FUZZ_SECONDS
# (default 60) on a copy of its seed corpus, then replays every input kept
# under fuzz/regressions/<target>/. Logs, new corpus entries and crash files
# stay in build/fuzz/runs/<target>/. Fails when any target fails, and when a
# target's memory grows past its bound.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz
# FUZZ_TARGETS picks some of them, for a long run of one target.
read -r -a targets <<<"${FUZZ_TARGETS:-fuzz_conversion fuzz_names fuzz_command_line fuzz_dump fuzz_round_trip}"
declare -A max_len=([fuzz_conversion]=65536 [fuzz_names]=1024 [fuzz_command_line]=4096
                    [fuzz_dump]=65536 [fuzz_round_trip]=65536)
# The round trip reads the same text as the conversion.
declare -A dictionary=([fuzz_conversion]=fuzz/fuzz_conversion.dict
                       [fuzz_round_trip]=fuzz/fuzz_conversion.dict)
# Whatever an input claims, no target may take a single allocation of 256 MB
# or grow past 256 MB. AddressSanitizer keeps freed memory in a quarantine of
# 256 MB by default; a smaller one keeps the bound on the program's own memory.
memory_limits=(-malloc_limit_mb=256 -rss_limit_mb=256)
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# clang++ and the libFuzzer runtime, proven by linking an empty target.
fuzzer_toolchain_present() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe ok=0
    probe="$(mktemp -d)"
    cat >"$probe/probe.cpp" <<'PROBE'
extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }
PROBE
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || ok=1
    rm -rf "$probe"
    return "$ok"
}

if ! fuzzer_toolchain_present; then
    echo "clang++ or its fuzzer runtime is missing"
    "$(dirname "$0")/../tools/apt_get_install.sh" clang libclang-rt-dev
fi

cmake --preset fuzz
cmake --build --preset fuzz

failures=()
for target in "${targets[@]}"; do
    binary="$build/fuzz/$target"
    run="$build/runs/$target"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/artifacts"
    # libFuzzer adds what it finds to the first corpus folder: never the committed one.
    cp -R "fuzz/corpus/$target/." "$run/corpus/"
    options=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30
             "${memory_limits[@]}" -artifact_prefix="$run/artifacts/" -print_final_stats=1)
    if [ -n "${dictionary[$target]:-}" ]; then
        options+=(-dict="${dictionary[$target]}")
    fi

    echo "== $target: fuzzing for ${seconds}s (log: $run/fuzz.log)"
    if "$binary" "${options[@]}" "$run/corpus" >"$run/fuzz.log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$run/fuzz.log" || true
    else
        tail -n 40 "$run/fuzz.log"
        failures+=("$target: fuzzing failed, crash files in $run/artifacts/")
    fi

    if [ -d "fuzz/regressions/$target" ]; then
        for input in "fuzz/regressions/$target"/*; do
            [ -f "$input" ] || continue
            if ! "$binary" "${memory_limits[@]}" "$input" >"$run/regression.log" 2>&1; then
                grep -E "^$target: |ERROR:|SUMMARY:" "$run/regression.log" || true
                failures+=("$target: $input still fails")
            fi
        done
    fi
done

if [ "${#failures[@]}" -gt 0 ]; then
    echo "== fuzzing failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "== every fuzz target ran ${seconds}s without a failure"
