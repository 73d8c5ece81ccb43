#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (extra arguments go to it:
# a dossier file or a postgresql:// URI, or --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/tomelia "$@"
