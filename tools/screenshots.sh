#!/usr/bin/env bash
# Saves pictures of the main window and the dialogs into docs/screenshots, on a sample
# dossier, under a virtual X server with the fonts the program uses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
HOME_DIR=$(mktemp -d /tmp/tomelia-shots.XXXXXX)
trap 'rm -rf "$HOME_DIR"' EXIT
cp build/bin/DBModele.mdl "$HOME_DIR/"
xvfb-run -a -s "-screen 0 1366x900x24" build/bin/screenshots "$HOME_DIR" docs/screenshots
