#!/usr/bin/env bash
# Serves the dialog's web site on 127.0.0.1, cross-origin isolated and under
# a strict content security policy, as the page needs them.
#   serve-web.sh [FOLDER] [PORT]
# FOLDER: the built site (default build/web/site); PORT: default 8080.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/build/web/site}
port=${2:-8080}
exec python3 "$root/scripts/web_server.py" --port "$port" "$folder"
