#!/usr/bin/env bash
# Installs what is missing, builds the engine with the sample game's data.vor
# and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
exec build/game/vorel
