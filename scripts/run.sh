#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Arguments are
# passed on to the program (for example --quit-after 3000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/bin/ledsign "$@"
