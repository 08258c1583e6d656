#!/usr/bin/env bash
# Builds the values file reader's fuzz target and runs it.
#   scripts/fuzz-value-file.sh [seconds]   (default 60)
set -euo pipefail
exec "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fuzz.sh" value_file "${1:-60}"
