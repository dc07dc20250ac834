#!/usr/bin/env bash
# The page's part of one change of a kept history of 1,000 entries (a Vitest
# benchmark in ui/bench/): the reducer, the changes for the store, their JSON.
set -euo pipefail
cd "$(dirname "$0")/../../ui"
exec npx vitest bench --run --config vitest.bench.config.ts bench/keptHistory.bench.ts
