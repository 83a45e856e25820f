#!/usr/bin/env bash
# The Kubernetes manifest against the service it runs: its objects fit together (selectors, ports, the
# autoscaler's target), its probes ask /v1/ready and /v1/health on the image's port, and its drain and
# grace period hold in the service's own terms. Then the image's entry point with the manifest's
# arguments is started from the build's program and stopped as the kubelet stops a pod: after SIGTERM
# the readiness probe must see 503 while the liveness probe and the requests are still answered, and
# the program must exit 0 after the drain, within the grace period.
#   KubernetesManifestTest.sh RK38-CLI-SERVE MANIFEST.yaml CONTAINERFILE
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1
manifest=$2
containerfile=$3

dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill -KILL "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# What the manifest says, checked, as shell assignments: the container's command line, its probes'
# paths, the drain and the grace period.
python3 - "$manifest" "$containerfile" >"$dir/pod.env" <<'PY'
import json, re, shlex, sys
import yaml

manifest, containerfile = sys.argv[1], sys.argv[2]
errors = []
def check(condition, message):
    if not condition:
        errors.append(message)

objects = {}
for document in yaml.safe_load_all(open(manifest, encoding="utf-8")):
    if document:
        objects[document["kind"]] = document
for kind in ("Deployment", "Service", "PodDisruptionBudget", "HorizontalPodAutoscaler"):
    check(kind in objects, f"в манифесте нет {kind}")
if errors:
    sys.exit("\n".join(errors))

deployment = objects["Deployment"]
pod = deployment["spec"]["template"]
labels = pod["metadata"]["labels"]
def selects(selector):
    return bool(selector) and all(labels.get(k) == v for k, v in selector.items())
check(selects(deployment["spec"]["selector"]["matchLabels"]), "Deployment не выбирает свои поды")
check(selects(objects["Service"]["spec"]["selector"]), "Service не выбирает поды Deployment")
check(selects(objects["PodDisruptionBudget"]["spec"]["selector"]["matchLabels"]),
      "PodDisruptionBudget не выбирает поды Deployment")
target = objects["HorizontalPodAutoscaler"]["spec"]["scaleTargetRef"]
check(target["kind"] == "Deployment" and target["name"] == deployment["metadata"]["name"],
      "HorizontalPodAutoscaler масштабирует не этот Deployment")

containers = pod["spec"]["containers"]
check(len(containers) == 1, "в поде не один контейнер")
container = containers[0]
check("command" not in container, "command заменяет точку входа образа")
entrypoint = None
for line in open(containerfile, encoding="utf-8"):
    if line.startswith("ENTRYPOINT "):
        entrypoint = json.loads(line[len("ENTRYPOINT "):])
check(entrypoint is not None, "в Containerfile нет ENTRYPOINT в форме JSON")
command = (entrypoint or []) + [str(a) for a in container.get("args", [])]
listen = command[command.index("--listen") + 1] if "--listen" in command else "127.0.0.1:8039"
image_port = int(listen.rsplit(":", 1)[1])
ports = {p["name"]: p["containerPort"] for p in container["ports"]}
check(list(ports.values()) == [image_port], f"порт контейнера не {image_port}, на котором слушает образ")
service_port = objects["Service"]["spec"]["ports"][0]["targetPort"]
check(ports.get(service_port, service_port) == image_port, "Service направляет не на порт службы")

def probe(name):
    get = container.get(name, {}).get("httpGet", {})
    check(ports.get(get.get("port"), get.get("port")) == image_port, f"{name} спрашивает не порт службы")
    return get.get("path", "")
readiness, liveness = probe("readinessProbe"), probe("livenessProbe")
check(readiness == "/v1/ready", f"readinessProbe спрашивает {readiness}, а не /v1/ready")
check(liveness == "/v1/health", f"livenessProbe спрашивает {liveness}, а не /v1/health")

drain = int(command[command.index("--drain") + 1]) if "--drain" in command else 0
check(drain > 0, "служба запускается без --drain: под уходит из Service, уже не отвечая")
ready = container["readinessProbe"]
noticed = ready.get("periodSeconds", 10) * ready.get("failureThreshold", 3)
check(noticed < drain, f"readinessProbe замечает 503 за {noticed} с, а --drain только {drain} с")
grace = pod["spec"].get("terminationGracePeriodSeconds", 30)
# After the drain a request that has arrived has up to 10 s to arrive whole and be answered.
check(grace >= drain + 10 + 5, f"terminationGracePeriodSeconds {grace} меньше --drain {drain} + 10 с на запрос + 5 с")
check("lifecycle" not in container, "preStop не нужен: SIGTERM сам начинает --drain")
security = container.get("securityContext", {})
check(pod["spec"]["securityContext"].get("runAsNonRoot") is True, "под может работать от root")
check(security.get("readOnlyRootFilesystem") is True, "корневая файловая система не только для чтения")
check(security.get("allowPrivilegeEscalation") is False, "allowPrivilegeEscalation не false")

if errors:
    sys.exit("\n".join(errors))
print("command=(" + " ".join(shlex.quote(a) for a in command) + ")")
print(f"readiness={shlex.quote(readiness)} liveness={shlex.quote(liveness)} drain={drain} grace={grace}")
PY
# shellcheck disable=SC1091
. "$dir/pod.env"

failures=0
fail() {
  echo "ОШИБКА: $*"
  failures=$((failures + 1))
}

# The pod's command line with the build's program, on a free loopback port instead of the pod's own.
command[0]=$program
for i in "${!command[@]}"; do
  [ "${command[$i]}" = --listen ] && command[i + 1]=127.0.0.1:0
done
"${command[@]}" 2>"$dir/serve.log" &
server=$!
port=
for _ in $(seq 100); do
  port=$(grep -ao 'http://127.0.0.1:[0-9]*' "$dir/serve.log" 2>/dev/null | head -1 | cut -d: -f3) || true
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "служба не запустилась: ${command[*]}"; cat "$dir/serve.log"; exit 1; }
status() { curl -s --max-time 5 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port$1" || true; }

[ "$(status "$readiness")" = 200 ] || fail "до остановки $readiness: не 200"
[ "$(status "$liveness")" = 200 ] || fail "до остановки $liveness: не 200"

kill -TERM "$server"
stopped_at=$(date +%s%N)
seen=
for _ in $(seq 20); do
  [ "$(status "$readiness")" = 503 ] && { seen=1; break; }
  sleep 0.1
done
[ -n "$seen" ] || fail "после SIGTERM $readiness не отвечает 503"
# Halfway through the drain the copy still answers what a client sends.
sleep "$((drain / 2))"
[ "$(status "$liveness")" = 200 ] || fail "во время --drain $liveness: не 200"
[ "$(status /v1/decode/%D0%A0%D0%9A3802F25B1A7102BBBA)" = 200 ] || fail "во время --drain запрос не обслужен"
[ "$(status "$readiness")" = 503 ] || fail "во время --drain $readiness: не 503"

code=0
for _ in $(seq "$((grace * 10))"); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$server" 2>/dev/null; then
  fail "служба не завершилась за terminationGracePeriodSeconds ($grace с)"
else
  wait "$server" || code=$?
  server=
  [ "$code" = 0 ] || fail "после SIGTERM код завершения $code, а не 0: $(cat "$dir/serve.log")"
  elapsed=$((($(date +%s%N) - stopped_at) / 1000000))
  [ "$elapsed" -ge $((drain * 1000 - 500)) ] || fail "служба завершилась через $elapsed мс, раньше --drain $drain с"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures ошибок"
  exit 1
fi
echo "Манифест Kubernetes: объекты согласованы, пробы /v1/ready и /v1/health, --drain $drain с и $grace с на остановку выдержаны службой"
