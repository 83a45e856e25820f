#!/usr/bin/env bash
# Three copies of rk38-cli serve behind Debian's nginx, all on loopback, nginx as this test's own process
# with its own configuration and prefix (docs/CONTRIBUTING.md's recipe): load through nginx while one
# copy is stopped with SIGTERM and started again; no request may fail, and every answer is the bytes of
# rk38-cli's command.
#   BalancerTest.sh RK38_CLI [NGINX]
set -euo pipefail
export LC_ALL=C.UTF-8
cli=$1
nginx=${2:-/usr/sbin/nginx}
[ -x "$nginx" ] || { echo "nginx не установлен ($nginx)"; exit 77; }

dir=$(mktemp -d)
pids=()
nginx_pid=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

# Copy N on PORT (0: any free one), the Kth start of it; its port in ports[N].
start_copy() {
  local n=$1 port=$2 k=$3 got=
  "$cli" serve --listen "127.0.0.1:$port" --threads 2 --drain 1 2>>"copy$n.log" >/dev/null &
  pids[$n]=$!
  for _ in $(seq 200); do
    if [ "$(grep -ac 'принимаю' "copy$n.log" 2>/dev/null)" -ge "$k" ]; then
      got=$(grep -ao 'http://127.0.0.1:[0-9]*' "copy$n.log" | tail -1 | cut -d: -f3)
      break
    fi
    sleep 0.05
  done
  [ -n "$got" ] || { echo "ОШИБКА: копия $n не запустилась"; cat "copy$n.log"; exit 1; }
  ports[$n]=$got
}
ports=()
for n in 0 1 2; do start_copy $n 0 1; done

# A free port for nginx: one the kernel gives and takes back.
front=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p temp
cat >nginx.conf <<CONF
daemon off;
worker_processes 2;
user root;
pid $dir/nginx.pid;
error_log $dir/nginx-error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $dir/temp/body;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    upstream rk38 {
        least_conn;
        server 127.0.0.1:${ports[0]} max_fails=3 fail_timeout=10s;
        server 127.0.0.1:${ports[1]} max_fails=3 fail_timeout=10s;
        server 127.0.0.1:${ports[2]} max_fails=3 fail_timeout=10s;
        keepalive 32;
    }
    server {
        listen 127.0.0.1:$front;
        client_max_body_size 1m;
        location /v1/ {
            proxy_pass http://rk38;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_read_timeout 15s;
            proxy_next_upstream error timeout http_502 http_503 non_idempotent;
        }
    }
}
CONF
"$nginx" -p "$dir" -c "$dir/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$front/v1/health" && break; sleep 0.05; done

config='{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06"}'
questionnaire='{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0], "quantity": 12}'
"$cli" describe <<<"$config" >expected-describe
"$cli" pdf --date 2024-05-17 --output expected-pdf <<<"$questionnaire" >/dev/null
"$cli" decode РК3802F25B1A7102BBBA >expected-decode
url=http://127.0.0.1:$front

# One client: ROUNDS requests of each kind in turn; a failure or a wrong byte is written down.
client() {
  local c=$1 rounds=$2
  for i in $(seq "$rounds"); do
    curl -s --max-time 20 -o "got-$c" -w '%{http_code}' --data-binary "$config" "$url/v1/describe" >"code-$c" || echo "$c/$i describe: curl $?" >>failures
    [ "$(cat "code-$c")" = 200 ] && cmp -s "got-$c" expected-describe || echo "$c/$i describe: $(cat "code-$c")" >>failures
    curl -s --max-time 20 -o "got-$c" -w '%{http_code}' --data-binary "$questionnaire" "$url/v1/pdf?date=2024-05-17" >"code-$c" || echo "$c/$i pdf: curl $?" >>failures
    [ "$(cat "code-$c")" = 200 ] && cmp -s "got-$c" expected-pdf || echo "$c/$i pdf: $(cat "code-$c")" >>failures
    curl -s --max-time 20 -o "got-$c" -w '%{http_code}' "$url/v1/decode/%D0%A0%D0%9A3802F25B1A7102BBBA" >"code-$c" || echo "$c/$i decode: curl $?" >>failures
    [ "$(cat "code-$c")" = 200 ] && cmp -s "got-$c" expected-decode || echo "$c/$i decode: $(cat "code-$c")" >>failures
  done
}
: >failures
clients=()
rounds=60
for c in $(seq 8); do
  client "$c" "$rounds" &
  clients+=($!)
done
# Mid-run: copy 1 is stopped as a service manager stops it, then started again on its port.
sleep 1
for p in "${clients[@]}"; do
  kill -0 "$p" 2>/dev/null || { echo "ОШИБКА: нагрузка кончилась раньше остановки копии; дайте больше запросов"; exit 1; }
done
kill -TERM "${pids[1]}"
wait "${pids[1]}" || { echo "ОШИБКА: копия 1 завершилась с ошибкой"; cat copy1.log; exit 1; }
grep -q 'rk38-cli serve: остановлен' copy1.log || { echo "ОШИБКА: копия 1 не остановилась сама"; exit 1; }
start_copy 1 "${ports[1]}" 2
for p in "${clients[@]}"; do wait "$p"; done

if [ -s failures ]; then
  echo "ОШИБКА: запросы через nginx не удались или ответили не то ($(wc -l <failures)):"
  head -20 failures
  exit 1
fi
# The copy answered before its stop, and answers again after its restart (whether nginx sends it
# requests again before the load ends depends on its fail_timeout).
before=$(awk '/принимаю/ {n++} n == 1 && / 200 / {c++} END {print c + 0}' copy1.log)
after=$(awk '/принимаю/ {n++} n == 2 && / 200 / {c++} END {print c + 0}' copy1.log)
[ "$before" -gt 0 ] || { echo "ОШИБКА: копия 1 не отвечала до остановки"; exit 1; }
[ "$(curl -s --max-time 10 "http://127.0.0.1:${ports[1]}/v1/health")" = '{"status":"ok"}' ] ||
  { echo "ОШИБКА: копия 1 не отвечает после перезапуска"; exit 1; }
echo "через nginx: $((8 * rounds * 3)) запросов, ни одного отказа, все байты как у rk38-cli; копия 1: $before ответов до остановки, $after после перезапуска"
