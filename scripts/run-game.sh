#!/usr/bin/env bash
# Installs what is missing and builds the engine and its tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
