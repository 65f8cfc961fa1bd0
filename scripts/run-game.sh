#!/usr/bin/env bash
# Installs what is missing, builds the engine, the tools and the sample game's
# data.vor, and plays it. The configuration is that of scripts/test.sh's first
# stage, which builds the tests on top of this build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DVOREL_WERROR=ON --target vorel vorpack vorelc vorgen
exec build/game/vorel
