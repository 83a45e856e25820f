#!/usr/bin/env bash
# rk38-cli as a process: what it writes to its standard output and error, and its exit codes, when they
# are files, pipes, a full device or closed.
#   StandardStreamsTest.sh RK38_CLI
set -uo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# expect NAME CODE STDERR: the last command's exit code and standard error.
expect() {
  local name=$1 code=$2 err=$3
  if [ "$status" != "$code" ] || [ "$(cat "$dir/err")" != "$err" ]; then
    echo "FAIL $name: exit $status (expected $code), stderr: $(cat "$dir/err")" >&2
    failed=1
  fi
}

code=РК3802F25B1A7102BBBA
"$cli" decode "$code" >"$dir/out" 2>"$dir/err"; status=$?
expect "decode" 0 ""
case "$(cat "$dir/out")" in
  '{"breaker":['*'"model":{"index":3,"name":"РК38-02","code":"РК3802F"}}') ;;
  *) echo "FAIL decode: $(cat "$dir/out")" >&2; failed=1 ;;
esac
# Through a pipe the same bytes.
"$cli" decode "$code" 2>"$dir/err" | cmp -s - "$dir/out"; status=$?
expect "decode through a pipe" 0 ""

"$cli" decode "$code" >/dev/full 2>"$dir/err"; status=$?
expect "decode to a full device" 1 "Не удалось записать стандартный вывод."
"$cli" decode "$code" >&- 2>"$dir/err"; status=$?
expect "decode with standard output closed" 1 "Не удалось записать стандартный вывод."

"$cli" offers <"$dir" >/dev/null 2>"$dir/err"; status=$?
expect "offers reading a folder" 2 "Не удалось прочитать стандартный ввод."
"$cli" offers <&- >/dev/null 2>"$dir/err"; status=$?
expect "offers with standard input closed" 2 "Не удалось прочитать стандартный ввод."
echo '{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0]}' |
  "$cli" describe >"$dir/out" 2>"$dir/err"; status=$?
expect "describe from a pipe" 0 ""
grep -q '"order_code":"РК3802F25B1A7102BBBA"' "$dir/out" || { echo "FAIL describe: $(cat "$dir/out")" >&2; failed=1; }

"$cli" pdf >/dev/null 2>"$dir/err"; status=$?
expect "pdf without --output" 2 "Команде pdf нужен параметр «--output ФАЙЛ»: куда записать опросный лист."
"$cli" decode РК3816F25B1A7102BBBA >/dev/null 2>"$dir/err"; status=$?
expect "decode of a code that no configuration gives" 2 \
  "Код для заказа: поле «номинальный ток» (позиции 8–9) «25» не сочетается с предыдущими полями кода."
"$cli" --help >"$dir/out" 2>"$dir/err"; status=$?
expect "--help" 0 ""
[ "$(head -n 1 "$dir/out")" = "Использование: rk38-cli КОМАНДА [ПАРАМЕТРЫ]" ] || { echo "FAIL --help" >&2; failed=1; }

# The PDF on standard output, and its summary after a save to a file.
echo '{"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0]}' >"$dir/q.json"
"$cli" pdf --input "$dir/q.json" --output - --date 2024-03-15 >"$dir/a.pdf" 2>"$dir/err"; status=$?
expect "pdf to standard output" 0 ""
"$cli" pdf --input "$dir/q.json" --output "$dir/b.pdf" --date 2024-03-15 >"$dir/out" 2>"$dir/err"; status=$?
expect "pdf to a file" 0 ""
cmp -s "$dir/a.pdf" "$dir/b.pdf" || { echo "FAIL pdf: the two PDFs differ" >&2; failed=1; }
[ "$(cat "$dir/out")" = "{\"output\":\"$dir/b.pdf\",\"bytes\":$(stat -c %s "$dir/b.pdf")}" ] ||
  { echo "FAIL pdf summary: $(cat "$dir/out")" >&2; failed=1; }
exit $failed
