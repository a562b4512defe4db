#!/usr/bin/env bash
# Installs what is missing, builds the editor (not the tests) and starts it.
# The editor needs a display; without one, set QT_QPA_PLATFORM=offscreen. Arguments are
# passed on to the program (for example --quit-after 3000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh ledsign
exec build/bin/ledsign "$@"
