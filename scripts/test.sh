#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the SQLite tests on real files
# and the PostgreSQL tests on a private server started here on 127.0.0.1 and stopped at
# the end, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
PGDIR=$(mktemp -d /tmp/tomelia-pg.XXXXXX)
# A free port: nothing answers on it.
PGPORT=""
for _ in $(seq 1 50); do
  p=$(( 20000 + RANDOM % 30000 ))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then PGPORT=$p; break; fi
done
[ -n "$PGPORT" ] || { echo "no free port for PostgreSQL" >&2; exit 1; }
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
  as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGDIR"
}
trap cleanup EXIT INT TERM
[ "$(id -u)" -eq 0 ] && chown postgres: "$PGDIR"
as_pg "$PGBIN/initdb" -D "$PGDIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$PGDIR/initdb.log" 2>&1 \
  || { cat "$PGDIR/initdb.log"; exit 1; }
as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" -w -t 60 \
  -o "-p $PGPORT -k $PGDIR -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null \
  || { cat "$PGDIR/server.log"; exit 1; }
export TOMELIA_TEST_PG="postgresql://postgres@127.0.0.1:$PGPORT/postgres"
export TOMELIA_REQUIRE_PG=1
echo "PostgreSQL test server on 127.0.0.1:$PGPORT"

cd build
ctest --output-on-failure -j2 "$@"
