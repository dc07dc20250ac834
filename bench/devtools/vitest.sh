#!/usr/bin/env bash
# The developer tools, the format bridge and the comparison diff on 1 MB of text,
# and what entries of megabytes cost the preview, Compare Items, templates and
# image tools (the Vitest benchmarks in ui/bench/).
set -euo pipefail
cd "$(dirname "$0")/../../ui"
exec npx vitest bench --run --config vitest.bench.config.ts
