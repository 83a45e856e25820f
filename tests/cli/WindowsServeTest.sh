#!/usr/bin/env bash
# rk38-cli.exe serve under wine on a loopback port: every endpoint answers the bytes of the Linux build's
# commands, a refusal carries the same message, and the log names the requests.
#   WindowsServeTest.sh RK38-CLI.EXE LINUX-RK38-CLI WINE-RUN [ITS ARGUMENTS]...
set -euo pipefail
export LC_ALL=C.UTF-8
exe=$1
linux=$2
shift 2
wine_run=("$@")
if [ ! -x "$linux" ]; then
  echo "Нет rk38-cli для Linux ($linux): нечего сравнивать, соберите сначала набор default."
  exit 77
fi

dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"
failures=0
fail() {
  echo "ОШИБКА: $*"
  failures=$((failures + 1))
}

"${wine_run[@]}" "$exe" serve --listen 127.0.0.1:0 --threads 2 2>serve.log &
server=$!
port=
for _ in $(seq 600); do
  port=$(grep -ao 'http://127.0.0.1:[0-9]*' serve.log 2>/dev/null | head -1 | cut -d: -f3) || true
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "служба не запустилась:"; cat serve.log; exit 1; }
url=http://127.0.0.1:$port

config='{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06"}'
questionnaire='{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "quantity": 12, "notes": "Поставка во втором квартале\nСклад №2"}'
post() { curl -s --max-time 60 -o "$2" -w '%{http_code}' --data-binary "$3" "$url$1"; }

[ "$(post /v1/offers offers.json '{"breaker": [0]}')" = 200 ] || fail "offers: не 200"
"$linux" offers <<<'{"breaker": [0]}' >linux-offers.json
cmp -s offers.json linux-offers.json || fail "offers: не те байты, что у Linux"

[ "$(post /v1/describe describe.json "$config")" = 200 ] || fail "describe: не 200"
"$linux" describe <<<"$config" >linux-describe.json
cmp -s describe.json linux-describe.json || fail "describe: не те байты, что у Linux"

[ "$(post '/v1/pdf?date=2024-05-17T10:30:00%2B03:00' order.pdf "$questionnaire")" = 200 ] || fail "pdf: не 200"
"$linux" pdf --date 2024-05-17T10:30:00+03:00 --output linux-order.pdf <<<"$questionnaire" >/dev/null
cmp -s order.pdf linux-order.pdf || fail "pdf: не те байты, что у Linux"

code=РК3802F25B1A7102BBBA
curl -s --max-time 60 -o decode.json "$url/v1/decode/%D0%A0%D0%9A3802F25B1A7102BBBA"
"$linux" decode "$code" >linux-decode.json
cmp -s decode.json linux-decode.json || fail "decode: не те байты, что у Linux"

[ "$(post /v1/offers refused.json '{"breaker": [0, "150 А"]}')" = 400 ] || fail "отказ: не 400"
"$linux" offers <<<'{"breaker": [0, "150 А"]}' 2>linux-refused.txt >/dev/null || true
grep -qF "$(head -c 60 linux-refused.txt)" refused.json || fail "отказ: не то сообщение: $(cat refused.json)"

for path in /v1/health /v1/ready /metrics /v1/openapi.json; do
  [ "$(curl -s --max-time 60 -o /dev/null -w '%{http_code}' "$url$path")" = 200 ] || fail "$path: не 200"
done
grep -aq ' POST /v1/pdf 200 ' serve.log || fail "журнал не называет запрос: $(cat serve.log)"

# As a Windows service: registered with sc create, started and stopped by the service manager (the
# console copy above keeps wine's server up meanwhile).
wine_exe=("${wine_run[@]}")
service_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
service=rk38test$$
sc() { "${wine_exe[@]}" sc "$@" 2>&1 | tr -d '\r'; }
# The service manager starts the program with the system's environment, not with this test's DLL
# folders (--dlls): as in an installation, a folder of its own holds the program and the DLLs it loads.
service_dir=$dir/service
mkdir -p "$service_dir"
cp "$exe" "$service_dir/"
dll_dirs=()
for i in "${!wine_run[@]}"; do
  [ "${wine_run[$i]}" = --dlls ] && dll_dirs+=("${wine_run[i + 1]}")
done
added=${#dll_dirs[@]}
while [ "$added" -gt 0 ]; do
  added=0
  for folder in "${dll_dirs[@]}"; do
    for dll in "$folder"/*.dll; do
      [ -f "$dll" ] && [ ! -e "$service_dir/${dll##*/}" ] || continue
      if grep -aqF "${dll##*/}" "$service_dir"/*; then
        cp "$dll" "$service_dir/"
        added=1
      fi
    done
  done
done
windows_exe=$(WINEDEBUG=-all winepath -w "$service_dir/${exe##*/}" 2>/dev/null)
sc create "$service" binPath= "$windows_exe serve --listen 127.0.0.1:$service_port" >/dev/null
sc start "$service" | grep -q 'RUNNING\|START_PENDING' || fail "sc start: служба не запустилась"
health=
for _ in $(seq 100); do
  health=$(curl -s --max-time 2 "http://127.0.0.1:$service_port/v1/health") && [ -n "$health" ] && break
  sleep 0.1
done
[ "$health" = '{"status":"ok"}' ] || fail "служба Windows не отвечает: $health"
sc stop "$service" >/dev/null
stopped=
for _ in $(seq 100); do
  sc query "$service" | grep -q 'STOPPED' && { stopped=1; break; }
  sleep 0.1
done
[ -n "$stopped" ] || fail "sc stop: служба не остановилась"
sc query "$service" | grep -q 'WIN32_EXIT_CODE *: 0 ' || fail "sc stop: код завершения не 0: $(sc query "$service")"
sc delete "$service" >/dev/null

if [ "$failures" -ne 0 ]; then
  echo "$failures ошибок"
  exit 1
fi
echo "rk38-cli.exe serve: все ответы как у Linux"
