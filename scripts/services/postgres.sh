# Sourced by scripts/test.sh: starts a throwaway PostgreSQL cluster on loopback
# for the database tests and removes it again when the sourcing shell exits.
#
# Exports for the tests:
#   QOR_PG_HOST, QOR_PG_PORT, QOR_PG_USER, QOR_PG_PASSWORD   where and how to log in
#   QOR_PG_SOCKET_DIR                                        the cluster's socket folder (psql -h)
#
# The test role is the cluster's superuser (initdb -U), so that tests can create
# databases and the PostGIS extension. Logins over TCP take the role's password,
# so that tests see a password travel through the connection string for real;
# the socket in the cluster's folder trusts local tools such as psql.
# initdb refuses to run as root, so as root the cluster belongs to the system
# user "postgres" that Debian's server package creates.

qor_pg_start() {
  local bin=/usr/lib/postgresql/15/bin
  if [[ ! -x $bin/initdb ]]; then
    echo "postgres.sh: PostgreSQL 15 is not installed" >&2
    return 1
  fi
  local run_as=()
  [[ $(id -u) -eq 0 ]] && run_as=(runuser -u postgres --)

  QOR_PG_DIR=$(mktemp -d /tmp/qor-pg.XXXXXX)
  [[ $(id -u) -eq 0 ]] && chown postgres: "$QOR_PG_DIR"
  chmod 700 "$QOR_PG_DIR"

  export QOR_PG_HOST=127.0.0.1
  export QOR_PG_USER=qortest
  # Blanks, ";", "%", braces and "=" must survive the connection string.
  export QOR_PG_PASSWORD='qor pw;%{x}=1'
  export QOR_PG_SOCKET_DIR=$QOR_PG_DIR
  QOR_PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  export QOR_PG_PORT

  printf '%s\n' "$QOR_PG_PASSWORD" > "$QOR_PG_DIR/pwfile"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$QOR_PG_DIR/pwfile"
  "${run_as[@]}" "$bin/initdb" -D "$QOR_PG_DIR/data" -U "$QOR_PG_USER" --pwfile="$QOR_PG_DIR/pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$QOR_PG_DIR/initdb.log" 2>&1 || {
    cat "$QOR_PG_DIR/initdb.log" >&2
    return 1
  }
  rm -f "$QOR_PG_DIR/pwfile"
  "${run_as[@]}" "$bin/pg_ctl" -D "$QOR_PG_DIR/data" -l "$QOR_PG_DIR/server.log" -w -t 60 \
    -o "-p $QOR_PG_PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$QOR_PG_DIR -c fsync=off" \
    start >/dev/null || {
    cat "$QOR_PG_DIR/server.log" >&2
    return 1
  }
  echo "postgres.sh: test cluster on 127.0.0.1:$QOR_PG_PORT in $QOR_PG_DIR"
}

qor_pg_stop() {
  [[ -n ${QOR_PG_DIR:-} && -d $QOR_PG_DIR ]] || return 0
  local run_as=()
  [[ $(id -u) -eq 0 ]] && run_as=(runuser -u postgres --)
  "${run_as[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$QOR_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$QOR_PG_DIR"
}

# Keeps the exit code of whatever ran last (ctest) while the cluster is removed.
trap 'qor_pg_rc=$?; qor_pg_stop; exit $qor_pg_rc' EXIT
qor_pg_start
