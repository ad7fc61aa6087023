#!/usr/bin/env bash
# A throw-away PostgreSQL server for the test suite.
#
#   pg-test-server.sh start STATE_DIR   initdb into a new temporary folder and start the server
#   pg-test-server.sh stop STATE_DIR    stop it and remove the folder (nothing to do when none runs)
#   pg-test-server.sh kill STATE_DIR    stop it the hard way (as a crash would), keeping its data
#   pg-test-server.sh resume STATE_DIR  start a killed server again on the same data
#   pg-test-server.sh env STATE_DIR     print the environment a client needs (PGSERVICEFILE, PGSERVICE)
#
# STATE_DIR (in the build tree) only holds the libpq service file that points clients at the
# server and the path of the temporary folder. The server listens on a Unix socket only (no TCP),
# in a directory only the server's user can enter. Clients log in with a password generated at
# start, kept in a password file of mode 0600 in the temporary folder; it is never printed.
# Run as root, the server runs as the unprivileged account the Debian package made for it
# (postgres), since PostgreSQL refuses to run as root.
set -euo pipefail

readonly SERVICE=qor-test
readonly ROLE=qor_test
readonly PORT=5432

die() { echo "pg-test-server: $*" >&2; exit 1; }

[ $# -eq 2 ] || die "usage: pg-test-server.sh start|stop|kill|resume|env STATE_DIR"
command=$1
state=$2

bin_dir() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] ||
    die "PostgreSQL server programs not found under /usr/lib/postgresql (install the Debian package postgresql; make test does)"
  echo "$dir"
}

# The account the server runs as, and how to run a command as that account.
if [ "$(id -u)" = 0 ]; then
  server_user=postgres
  getent passwd "$server_user" >/dev/null ||
    die "running as root, but there is no '$server_user' account to run the server as (install the Debian package postgresql)"
  as_server() { runuser -u "$server_user" -- "$@"; }
else
  server_user=$(id -un)
  as_server() { "$@"; }
fi

folder_of() { [ -f "$state/server-folder" ] && cat "$state/server-folder" || true; }

pg_ctl_of() {
  local top=$1
  as_server "$(bin_dir)/pg_ctl" -D "$top/data" -l "$top/server.log" -s "${@:2}"
}

do_stop() {
  local top
  top=$(folder_of)
  if [ -n "$top" ] && [ -d "$top" ]; then
    pg_ctl_of "$top" stop -m fast -w -t 30 >/dev/null 2>&1 || pg_ctl_of "$top" stop -m immediate -w >/dev/null 2>&1 || true
    case "$top" in
      */qor-pg.*) rm -rf -- "$top" ;;
      *) die "refusing to remove $top: not a folder this script made" ;;
    esac
  fi
  rm -f -- "$state/server-folder" "$state/pg_service.conf"
}

do_start() {
  local bin top password
  bin=$(bin_dir)
  do_stop  # a server left behind by an interrupted run
  mkdir -p "$state"
  top=$(mktemp -d "${TMPDIR:-/tmp}/qor-pg.XXXXXX")
  echo "$top" >"$state/server-folder"
  # Traversable, not listable: the server's user reaches its folders, nobody else can look around.
  chmod 0711 "$top"
  mkdir -m 0700 "$top/data" "$top/socket" "$top/client"
  touch "$top/server.log"
  chmod 0600 "$top/server.log"
  if [ "$server_user" != "$(id -un)" ]; then
    chown "$server_user" "$top/data" "$top/socket" "$top/server.log"
  fi
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  # initdb reads the superuser's password from a file, here in the server's private socket
  # directory; it is gone again right after.
  (umask 077 && printf '%s\n' "$password" >"$top/socket/initial-password")
  [ "$server_user" = "$(id -un)" ] || chown "$server_user" "$top/socket/initial-password"
  if ! as_server "$bin/initdb" -D "$top/data" -U "$ROLE" --pwfile="$top/socket/initial-password" \
      --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --locale=C.UTF-8 --no-sync >"$top/initdb.log" 2>&1; then
    rm -f -- "$top/socket/initial-password"
    cat "$top/initdb.log" >&2
    die "initdb failed"
  fi
  rm -f -- "$top/socket/initial-password"
  cat >>"$top/data/postgresql.conf" <<CONF
# Test server: Unix socket only, in a directory only the server's user can enter.
listen_addresses = ''
port = $PORT
unix_socket_directories = '$top/socket'
unix_socket_permissions = 0700
# A test server needs no durability against power loss: without fsync the write-ahead log still
# reaches the operating system at every commit, so a killed server (which tests do on purpose)
# loses no committed transaction. synchronous_commit stays on: off, a killed server forgets the
# last commits it had confirmed.
fsync = off
full_page_writes = off
max_connections = 200
shared_buffers = 32MB
CONF
  (umask 077 && printf '*:*:*:%s:%s\n' "$ROLE" "$password" >"$top/client/pgpass")
  (umask 077 && cat >"$state/pg_service.conf" <<SERVICE
[$SERVICE]
host=$top/socket
port=$PORT
user=$ROLE
dbname=postgres
passfile=$top/client/pgpass
SERVICE
  )
  if ! pg_ctl_of "$top" start -w -t 60; then
    cat "$top/server.log" >&2
    die "the server did not start"
  fi
  echo "pg-test-server: running in $top (socket only)"
}

case "$command" in
  start) do_start ;;
  stop) do_stop ;;
  kill)
    top=$(folder_of)
    [ -n "$top" ] || die "no server recorded in $state"
    pg_ctl_of "$top" stop -m immediate -w
    ;;
  resume)
    top=$(folder_of)
    [ -n "$top" ] || die "no server recorded in $state"
    pg_ctl_of "$top" start -w -t 60
    ;;
  env)
    [ -f "$state/pg_service.conf" ] || die "no server recorded in $state"
    echo "PGSERVICEFILE=$state/pg_service.conf"
    echo "PGSERVICE=$SERVICE"
    ;;
  *) die "unknown command '$command' (start|stop|kill|resume|env)" ;;
esac
