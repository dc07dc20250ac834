#!/usr/bin/env bash
# The developer tools, the format bridge and the comparison diff on 1 MB of text
# (a Vitest benchmark in ui/bench/).
set -euo pipefail
cd "$(dirname "$0")/../../ui"
exec npx vitest bench --run --config vitest.bench.config.ts
