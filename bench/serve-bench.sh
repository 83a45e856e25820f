#!/usr/bin/env bash
# rk38-cli serve under load on loopback: wrk drives POST /v1/describe and POST /v1/pdf for a bounded
# time each at every connection count given, and the script prints throughput, median and p99 latency,
# time-outs, the service's CPU per request and its memory, then checks them against the targets.
# Not part of the test command: run it by hand on a quiet machine.
#   bench/serve-bench.sh [RK38_CLI] [SECONDS] [CONNECTIONS...]
# Defaults: build/release/cli/rk38-cli, 10 s per endpoint and count in each of ROUNDS sweeps (2), 64 256
# 1024 connections. Needs wrk
# (Debian's wrk, installed by tools/rk38). The service and wrk run on separate cores (taskset): wrk's
# threads (WRK_THREADS, 4) on the last cores, the service with one worker a core on the others; set
# SERVE_CPUS and WRK_CPUS (taskset's lists, e.g. 0-7 and 8-11) to choose them.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/release/cli/rk38-cli}
seconds=${2:-10}
shift $(( $# < 2 ? $# : 2 ))
counts=("${@:-64 256 1024}")
read -r -a counts <<<"${counts[*]}"
wrk_threads=${WRK_THREADS:-4}
cores=$(nproc)
if [ "$cores" -gt "$wrk_threads" ]; then
  serve_cpus=${SERVE_CPUS:-0-$(( cores - wrk_threads - 1 ))}
  wrk_cpus=${WRK_CPUS:-$(( cores - wrk_threads ))-$(( cores - 1 ))}
else
  serve_cpus=${SERVE_CPUS:-0-$(( cores - 1 ))} wrk_cpus=${WRK_CPUS:-0-$(( cores - 1 ))}
fi
# The cores of a taskset list such as 0-7,9.
count_cpus() { tr ',' '\n' <<<"$1" | awk -F- '{n += (NF == 2 ? $2 - $1 + 1 : 1)} END {print n}'; }
serve_threads=$(count_cpus "$serve_cpus")
on_serve_cpus() { taskset -c "$serve_cpus" "$@"; }
on_wrk_cpus() { taskset -c "$wrk_cpus" "$@"; }
# The targets: no time-out at any count; throughput at the largest count at least 0.9 of that at the
# smallest; pdf p99 at most 3 times its median; describe p99 at most 5 ms at 256 connections; the
# service's CPU and instructions per pdf at most 1.3 times those of one rk38-cli pdf.
throughput_ratio=0.9 pdf_tail_ratio=3 describe_p99_ms=5 pdf_cpu_ratio=1.3

command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk" >&2; exit 1; }
command -v taskset >/dev/null || { echo "taskset is missing: apt-get install util-linux" >&2; exit 1; }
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
cat >"$work/pdf.json" <<'EOF'
{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "address": "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
 "contact": "Иванов Пётр Сергеевич", "quantity": 12, "notes": "Поставка во втором квартале\nСклад №2"}
EOF
post_script "$(cat "$work/pdf.json")" >"$work/pdf.lua"

taskset -c "$serve_cpus" "$cli" serve --listen 127.0.0.1:0 --threads "$serve_threads" 2>"$work/serve.log" >/dev/null &
server=$!
for _ in $(seq 100); do grep -q 'http://127.0.0.1:' "$work/serve.log" 2>/dev/null && break; sleep 0.05; done
port=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/serve.log" | head -1 | cut -d: -f3)
[ -n "$port" ] || { cat "$work/serve.log" >&2; exit 1; }
url=http://127.0.0.1:$port

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$server/status"; }
# The service's CPU time so far (user and system), in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server/stat"; }
ticks_per_second=$(getconf CLK_TCK)
# A short round at the largest count first, so that "before" is the memory of a warm service.
max_count=${counts[-1]}
on_wrk_cpus wrk -t"$wrk_threads" -c"$max_count" -d2s -s "$work/describe.lua" "$url/v1/describe" >/dev/null
on_wrk_cpus wrk -t"$wrk_threads" -c"$max_count" -d2s -s "$work/pdf.lua" "$url/v1/pdf?date=2024-05-17" >/dev/null
rss_before=$(rss_kib)

# A value of wrk's latency lines in ms.
ms() { awk -v v="$1" 'BEGIN { if (v ~ /us$/) {sub(/us$/, "", v); v /= 1000} else if (v ~ /ms$/) {sub(/ms$/, "", v)} else if (v ~ /s$/) {sub(/s$/, "", v); v *= 1000}; print v }'; }

# Requests/s, median and 99th percentile in ms, time-outs and service CPU ms per request of one wrk run;
# fails on any non-2xx answer or a socket error other than a time-out.
run() {
  local connections=$1 script=$2 path=$3 out ticks_before
  ticks_before=$(cpu_ticks)
  out=$(on_wrk_cpus wrk -t"$wrk_threads" -c"$connections" -d"${seconds}s" --timeout 2s --latency -s "$script" "$url$path")
  if grep -q 'Non-2xx' <<<"$out" || grep -Eq 'Socket errors: connect [1-9]|read [1-9]|write [1-9]' <<<"$out"; then
    echo "$out" >&2
    echo "errors under load" >&2
    exit 1
  fi
  local rps requests timeouts cpu_ms
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  timeouts=$(awk '/Socket errors/ {gsub(",", ""); for (i = 1; i <= NF; ++i) if ($i == "timeout") print $(i + 1)}' <<<"$out")
  cpu_ms=$(awk -v t="$(( $(cpu_ticks) - ticks_before ))" -v hz="$ticks_per_second" -v n="$requests" \
    'BEGIN {printf "%.3f", t * 1000 / hz / n}')
  echo "$rps $(ms "$(awk '$1 == "50%" {print $2}' <<<"$out")") $(ms "$(awk '$1 == "99%" {print $2}' <<<"$out")") ${timeouts:-0} $cpu_ms"
}

# One rk38-cli pdf, CPU time per run (user and system, process start included) over 200 runs.
cli_pdf_ms=$(
  me=$BASHPID
  start=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$me/stat")
  for _ in $(seq 200); do on_serve_cpus "$cli" pdf --date 2024-05-17 --output - <"$work/pdf.json" >/dev/null; done
  end=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$me/stat")
  awk -v t="$(( end - start ))" -v hz="$ticks_per_second" 'BEGIN {printf "%.3f", t * 1000 / hz / 200}')

load=$(cut -d' ' -f1-3 /proc/loadavg)
# Busy: the programs that wait for a core outnumber half the cores (wrk and the service among them).
busy=$(awk -v l="${load%% *}" -v c="$cores" 'BEGIN { if (l > c / 2) print " - BUSY MACHINE: figures may be off" }')
printf 'rk38-cli serve on loopback: %s s per endpoint and count; the service with %s workers on cores %s, wrk with %s threads on cores %s; %s cores; uptime: %s%s\n' \
  "$seconds" "$serve_threads" "$serve_cpus" "$wrk_threads" "$wrk_cpus" "$cores" "$(uptime)" "$busy"
declare -A rps p50 p99 cpu timeouts
failed=0
# ROUNDS sweeps (2 by default), every other one in reverse order, so that a machine growing busier or
# quieter during the run weighs on every count alike; the table gives each figure's mean.
rounds=${ROUNDS:-2}
mean() { awk -v s="$1" -v n="$rounds" 'BEGIN {print s / n}'; }
for round in $(seq "$rounds"); do
  order=("${counts[@]}")
  [ $(( round % 2 )) = 0 ] && for i in "${!counts[@]}"; do order[i]=${counts[-1 - i]}; done
  for c in "${order[@]}"; do
    for e in describe pdf; do
      path=/v1/describe
      [ "$e" = pdf ] && path="/v1/pdf?date=2024-05-17"
      read -r r m p t u < <(run "$c" "$work/$e.lua" "$path")
      [ "$rounds" = 1 ] || printf '  round %d: %-9s %6s %10.0f %9.2f %9.2f %9s %12.3f\n' "$round" "$e" "$c" "$r" "$m" "$p" "$t" "$u"
      k=$e$c
      rps[$k]=$(awk -v a="${rps[$k]:-0}" -v b="$r" 'BEGIN {print a + b}')
      p50[$k]=$(awk -v a="${p50[$k]:-0}" -v b="$m" 'BEGIN {print a + b}')
      p99[$k]=$(awk -v a="${p99[$k]:-0}" -v b="$p" 'BEGIN {print a + b}')
      cpu[$k]=$(awk -v a="${cpu[$k]:-0}" -v b="$u" 'BEGIN {print a + b}')
      timeouts[$k]=$(( ${timeouts[$k]:-0} + t ))
    done
  done
done
printf '%-9s %6s %10s %9s %9s %9s %12s\n' endpoint conns 'req/s' 'p50 ms' 'p99 ms' timeouts 'CPU ms/req'
for c in "${counts[@]}"; do
  for e in describe pdf; do
    k=$e$c
    rps[$k]=$(mean "${rps[$k]}") p50[$k]=$(mean "${p50[$k]}") p99[$k]=$(mean "${p99[$k]}") cpu[$k]=$(mean "${cpu[$k]}")
    r=${rps[$k]} m=${p50[$k]} p=${p99[$k]} t=${timeouts[$k]} u=${cpu[$k]}
    printf '%-9s %6s %10.0f %9.2f %9.2f %9s %12.3f\n' "$e" "$c" "$r" "$m" "$p" "$t" "$u"
    [ "$t" = 0 ] || { echo "  target missed: $t requests timed out"; failed=1; }
    if [ "$e" = pdf ] && awk -v p="$p" -v m="$m" -v k="$pdf_tail_ratio" 'BEGIN {exit !(p > k * m)}'; then
      echo "  target missed: pdf p99 above $pdf_tail_ratio times its median"; failed=1
    fi
    if [ "$e" = describe ] && [ "$c" = 256 ] && awk -v p="$p" -v k="$describe_p99_ms" 'BEGIN {exit !(p > k)}'; then
      echo "  target missed: describe p99 above $describe_p99_ms ms at 256 connections"; failed=1
    fi
  done
done
rss_after=$(rss_kib)
first=${counts[0]} last=${counts[-1]}
for e in describe pdf; do
  awk -v a="${rps[$e$last]}" -v b="${rps[$e$first]}" -v e="$e" -v f="$first" -v l="$last" -v k="$throughput_ratio" 'BEGIN {
    printf "%-9s throughput at %d connections %.2f of that at %d (target %.2f)\n", e, l, a / b, f, k; exit !(a / b >= k) }' || failed=1
done
awk -v s="${cpu[pdf$first]}" -v c="$cli_pdf_ms" -v k="$pdf_cpu_ratio" 'BEGIN {
  printf "pdf       service CPU %.3f ms a request, rk38-cli pdf %.3f ms a run: ratio %.2f (target %.2f)\n", s, c, s / c, k; exit !(s / c <= k) }' || failed=1
awk -v b="$rss_before" -v a="$rss_after" 'BEGIN {
  printf "memory    %d KiB before, %d KiB after (ratio %.2f)\n", b, a, a / b }'

# Instructions (callgrind's count, the same on a busy machine) of one pdf through the service: a
# service on one worker that answers 100 of them less one that answers none, against one whole
# rk38-cli pdf process. Skipped without valgrind.
serve_program=$(dirname "$cli")/rk38-cli-serve
[ -x "$serve_program" ] || serve_program=$cli
callgrind_total() { awk '/^(summary|totals):/ {print $2; exit}' "$1"; }
service_instructions() {
  local n=$1 log=$work/callgrind-serve.log out=$work/callgrind-serve.out pid port urls=()
  valgrind -q --tool=callgrind --callgrind-out-file="$out" "$serve_program" serve --listen 127.0.0.1:0 \
    --threads 1 2>"$log" >/dev/null &
  pid=$!
  for _ in $(seq 600); do grep -q 'http://127.0.0.1:' "$log" && break; sleep 0.1; done
  port=$(grep -o 'http://127.0.0.1:[0-9]*' "$log" | head -1 | cut -d: -f3)
  for _ in $(seq "$n"); do urls+=("http://127.0.0.1:$port/v1/pdf?date=2024-05-17"); done
  [ "$n" = 0 ] || curl -sf -H 'Content-Type: application/json' --data-binary @"$work/pdf.json" "${urls[@]}" >/dev/null
  kill -TERM "$pid"
  wait "$pid"
  callgrind_total "$out"
}
if command -v valgrind >/dev/null && command -v curl >/dev/null; then
  idle=$(service_instructions 0)
  busy=$(service_instructions 100)
  valgrind -q --tool=callgrind --callgrind-out-file="$work/callgrind-cli.out" "$cli" pdf --date 2024-05-17 \
    --output - <"$work/pdf.json" >/dev/null
  cli_instructions=$(callgrind_total "$work/callgrind-cli.out")
  awk -v i="$idle" -v b="$busy" -v c="$cli_instructions" -v k="$pdf_cpu_ratio" 'BEGIN { s = (b - i) / 100
    printf "pdf       service %.2f M instructions a request, rk38-cli pdf %.2f M a run: ratio %.2f (target %.2f)\n", s / 1e6, c / 1e6, s / c, k
    exit !(s / c <= k) }' || failed=1
fi
echo "uptime after: $(uptime)"
[ "$failed" = 0 ] && echo "every target met" || echo "(a missed target on a shared machine may be other work: compare the load)"
