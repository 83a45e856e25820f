#!/usr/bin/env bash
# rk38-cli.exe as a process of its own under wine: order codes (they begin with the Cyrillic "РК") and
# Cyrillic file names on the command line, and the same bytes as the Linux build for the worked examples.
#   WindowsCliTest.sh RK38-CLI.EXE LINUX-RK38-CLI WINE-RUN [ITS ARGUMENTS]...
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
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/linux" "$dir/папка заказов"
cd "$dir/папка заказов"
failures=0
fail() {
  echo "ОШИБКА: $*"
  failures=$((failures + 1))
}
win() { "${wine_run[@]}" "$exe" "$@"; }

# decode: a code in the ANSI code page would arrive as "??3802F..." and be refused.
for code in РК3802F25B1A7102BBBA РК3806F25B8A1649AMAA; do
  if win decode "$code" >decode.json; then
    "$linux" decode "$code" >../linux/decode.json
    cmp -s decode.json ../linux/decode.json || fail "decode $code: не тот вывод, что в Linux"
  else
    fail "decode $code завершился с ошибкой"
  fi
done
# A refusal: the same Russian message, with the code quoted back unharmed.
win decode РК3802F25B1A7102BBBX 2>err.txt >/dev/null && fail "decode принял неверный код"
"$linux" decode РК3802F25B1A7102BBBX 2>../linux/err.txt >/dev/null || true
tr -d '\r' <err.txt | cmp -s - ../linux/err.txt || fail "decode: не то сообщение об ошибке: $(cat err.txt)"

# The worked examples through --input and --output with Cyrillic names.
cat >"конфигурация 1.json" <<'JSON'
{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0]}
JSON
cat >"конфигурация 2.json" <<'JSON'
{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06"}
JSON
cat >"опросный лист 1.json" <<'JSON'
{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "address": "Москва, ул. Садовая, д. 1, +7 495 000-00-00",
 "contact": "Иванов Иван Иванович", "quantity": 12, "notes": "Поставка во втором квартале"}
JSON
cat >"опросный лист 2.json" <<'JSON'
{"breaker": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], "accessories": [0, 0, 0, 7, 1, 0], "model": "РК38-06",
 "organisation": "ООО «Электромонтаж»", "quantity": 999999, "notes": "Поставка во втором квартале\nСклад №2\n"}
JSON
for n in 1 2; do
  input="конфигурация $n.json"
  win describe --input "$input" >describe.json || fail "describe --input «$input» завершился с ошибкой"
  "$linux" describe --input "$input" >../linux/describe.json
  cmp -s describe.json ../linux/describe.json || fail "describe --input «$input»: не тот вывод, что в Linux"

  input="опросный лист $n.json"
  output="заказ №$n.pdf"
  win pdf --input "$input" --output "$output" --date 2024-05-17T10:30:00+03:00 >/dev/null ||
    fail "pdf --output «$output» завершился с ошибкой"
  "$linux" pdf --input "$input" --output "../linux/$output" --date 2024-05-17T10:30:00+03:00 >/dev/null
  if [ -f "$output" ]; then
    cmp -s "$output" "../linux/$output" || fail "«$output»: байты PDF не те, что в Linux"
  else
    fail "нет файла «$output»: $(ls)"
  fi
done

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "rk38-cli.exe под wine: коды, кириллические имена файлов и байты PDF совпадают с Linux"
