#!/usr/bin/env bash
# rk38-cli serve under load on loopback: wrk drives POST /v1/describe and POST /v1/pdf for a bounded
# time each and the script prints throughput, p99 latency and the service's memory before and after,
# with the ratio to each target. Not part of the test command: run it by hand on a quiet machine.
#   bench/serve-bench.sh [RK38_CLI] [SECONDS] [CONNECTIONS]
# Defaults: build/release/cli/rk38-cli, 10 s per endpoint, 64 connections. Needs wrk (Debian's wrk,
# installed by tools/rk38).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/release/cli/rk38-cli}
seconds=${2:-10}
connections=${3:-64}
wrk_threads=${WRK_THREADS:-4}
# Targets on a 15-core machine at 64 connections.
describe_target=20000 pdf_target=3000 p99_target_ms=20

command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk" >&2; exit 1; }
[ -x "$cli" ] || { echo "$cli is missing: cmake --preset release && cmake --build --preset release" >&2; exit 1; }

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A Lua script for wrk that POSTs one JSON body.
post_script() {
  local body=$1
  cat <<EOF
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = [==[$body]==]
EOF
}
post_script '{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06"}' \
  >"$work/describe.lua"
post_script '{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "address": "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
 "contact": "Иванов Пётр Сергеевич", "quantity": 12, "notes": "Поставка во втором квартале\nСклад №2"}' \
  >"$work/pdf.lua"

"$cli" serve --listen 127.0.0.1:0 2>"$work/serve.log" >/dev/null &
server=$!
for _ in $(seq 100); do grep -q 'http://127.0.0.1:' "$work/serve.log" 2>/dev/null && break; sleep 0.05; done
port=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/serve.log" | head -1 | cut -d: -f3)
[ -n "$port" ] || { cat "$work/serve.log" >&2; exit 1; }
url=http://127.0.0.1:$port

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$server/status"; }
# The service's CPU time so far (user and system), in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server/stat"; }
ticks_per_second=$(getconf CLK_TCK)
# A short round at full concurrency first, so that "before" is the memory of a warm service: every
# thread started, its stack and its allocator arena touched.
wrk -t"$wrk_threads" -c"$connections" -d2s -s "$work/describe.lua" "$url/v1/describe" >/dev/null
wrk -t"$wrk_threads" -c"$connections" -d2s -s "$work/pdf.lua" "$url/v1/pdf?date=2024-05-17" >/dev/null
rss_before=$(rss_kib)

# Requests/s and the 99th percentile in ms of one wrk run; fails on any non-2xx answer or socket error.
run() {
  local name=$1 script=$2 path=$3 out
  local ticks_before
  ticks_before=$(cpu_ticks)
  out=$(wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency -s "$script" "$url$path")
  if grep -q -e 'Non-2xx' -e 'Socket errors' <<<"$out"; then
    echo "$out" >&2
    echo "$name: errors under load" >&2
    exit 1
  fi
  local rps p99 requests cpu_ms
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  cpu_ms=$(awk -v t="$(( $(cpu_ticks) - ticks_before ))" -v hz="$ticks_per_second" -v n="$requests" \
    'BEGIN {printf "%.3f", t * 1000 / hz / n}')
  p99=$(awk '$1 == "99%" {v = $2; if (v ~ /us$/) {sub(/us$/, "", v); v /= 1000} else if (v ~ /ms$/) {sub(/ms$/, "", v)} else if (v ~ /s$/) {sub(/s$/, "", v); v *= 1000}; print v}' <<<"$out")
  echo "$name $rps $p99 $cpu_ms"
}

read -r _ describe_rps describe_p99 describe_cpu < <(run describe "$work/describe.lua" /v1/describe)
read -r _ pdf_rps pdf_p99 pdf_cpu < <(run pdf "$work/pdf.lua" "/v1/pdf?date=2024-05-17")
rss_after=$(rss_kib)

cores=$(nproc)
load=$(cut -d' ' -f1-3 /proc/loadavg)
# Busy: the programs that wait for a core outnumber half the cores (wrk and the service among them).
busy=$(awk -v l="${load%% *}" -v c="$cores" 'BEGIN { if (l > c / 2) print " - BUSY MACHINE: figures may be off" }')
printf 'rk38-cli serve on loopback: %s connections, %s s per endpoint, wrk with %s threads; %s cores, load average %s%s\n' \
  "$connections" "$seconds" "$wrk_threads" "$cores" "$load" "$busy"
report() {
  awk -v n="$1" -v r="$2" -v p="$3" -v c="$4" -v rt="$5" -v pt="$p99_target_ms" 'BEGIN {
    printf "%-9s %8.0f req/s (target %d: ratio %.2f)   p99 %6.2f ms (target %d: ratio %.2f)   service CPU %.3f ms/request\n",
      n, r, rt, r / rt, p, pt, pt / p, c }'
}
report describe "$describe_rps" "$describe_p99" "$describe_cpu" "$describe_target"
report pdf "$pdf_rps" "$pdf_p99" "$pdf_cpu" "$pdf_target"
awk -v b="$rss_before" -v a="$rss_after" 'BEGIN {
  printf "memory    %d KiB before, %d KiB after (ratio %.2f)\n", b, a, a / b }'
echo "(ratios of 1 or more meet the target; the machine is shared, so other work lowers the figures)"
