#!/usr/bin/env bash
# Builds the score file reader's fuzz target and runs it.
#   scripts/fuzz-score-file.sh [seconds]   (default 60)
set -euo pipefail
exec "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fuzz.sh" score_file "${1:-60}"
