# A throwaway PostgreSQL cluster with the vorquen extensions, for the tests
# and the benchmark (sourced): a private copy of the installation (the
# system's files linked, vorquen installed into it from the build tree
# with DESTDIR, so nothing outside the copy changes), initdb beside it, a
# Unix socket there and no TCP port, run as the postgres user when run as
# root (PostgreSQL refuses root), stopped and removed on exit whatever
# happens.  All of it lives in a fresh folder under /tmp, not in the
# build tree: the postgres user may not enter the build tree (a clone in
# root's home, mode 700 on Debian), and the socket's path stays short.
# After start_cluster BUILD SRC, `pg_psql` runs psql on it.
start_cluster() {
  local build=$1 src=$2
  local pg_config=${PG_CONFIG:-pg_config}
  local bindir share pkglib
  bindir=$($pg_config --bindir) share=$($pg_config --sharedir) pkglib=$($pg_config --pkglibdir)
  PG_TMP=$(mktemp -d /tmp/vorquen-pg.XXXXXX)
  PG_ROOT=$PG_TMP/root PG_RUNDIR=$PG_TMP/run PG_BINDIR=$bindir
  PG_RUN=()
  if [ "$(id -u)" -eq 0 ]; then PG_RUN=(runuser -u postgres --); fi
  trap stop_cluster EXIT
  mkdir -p "$PG_ROOT$bindir" "$PG_ROOT$share" "$PG_ROOT$pkglib" "$PG_RUNDIR/socket"
  # PostgreSQL finds its share and lib directories relative to its own
  # binary (links resolved): the binaries are copied, the rest linked.
  cp -rs "$share/." "$PG_ROOT$share/"
  cp -rs "$pkglib/." "$PG_ROOT$pkglib/"
  for program in postgres initdb pg_ctl; do cp "$bindir/$program" "$PG_ROOT$bindir/"; done
  make -s -C "$build" -f "$src/postgres/Makefile" VPATH="$src/postgres" \
    PG_CONFIG="$pg_config" install DESTDIR="$PG_ROOT" > /dev/null
  if [ ${#PG_RUN[@]} -gt 0 ]; then chown -R postgres "$PG_TMP"; fi
  as_server "$PG_ROOT$bindir/initdb" -D "$PG_RUNDIR/data" -A trust -U postgres > /dev/null
  as_server "$PG_ROOT$bindir/pg_ctl" -D "$PG_RUNDIR/data" -l "$PG_RUNDIR/postgres.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$PG_RUNDIR/socket' -c jit=off" \
    start > /dev/null
}

# A server program, as the server's user, from inside the cluster's
# folder (the caller's working directory may be closed to that user).
as_server() {
  (cd "$PG_TMP" && "${PG_RUN[@]}" "$@")
}

# On exit: the server stopped, its log shown when the run failed, and the
# folder removed.
stop_cluster() {
  local status=$?
  as_server "$PG_ROOT$PG_BINDIR/pg_ctl" -D "$PG_RUNDIR/data" -m immediate stop \
    > /dev/null 2>&1 || true
  if [ "$status" -ne 0 ] && [ -f "$PG_RUNDIR/postgres.log" ]; then
    echo "--- the server's log ($PG_RUNDIR/postgres.log):" >&2
    tail -n 30 "$PG_RUNDIR/postgres.log" >&2
  fi
  rm -rf "$PG_TMP"
}

pg_psql() {
  psql -X -q -v ON_ERROR_STOP=1 -h "$PG_RUNDIR/socket" -U postgres -d postgres "$@"
}
