#!/usr/bin/env bash
# The contract test of the service (contract.test.mjs) with its own npm packages, installed from the
# lockfile beside it when they are missing or older than the lockfile.
#   tests/cli/openapi/run.sh RK38_CLI
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.lockfile-installed; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.lockfile-installed
fi
RK38_CLI=$1 exec node --test contract.test.mjs
