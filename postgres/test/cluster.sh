# A throwaway PostgreSQL cluster with the vorquen extensions, for the tests
# and the benchmark (sourced): a private copy of the installation in the
# build tree (the system's files linked, vorquen installed into it with
# DESTDIR, so nothing outside the build tree changes), initdb into the
# build tree, a Unix socket there and no TCP port, run as the postgres
# user when run as root (PostgreSQL refuses root), stopped on exit
# whatever happens.  After start_cluster BUILD SRC, `pg_psql` runs psql on
# it.
start_cluster() {
  local build=$1 src=$2
  local pg_config=${PG_CONFIG:-pg_config}
  local bindir share pkglib
  bindir=$($pg_config --bindir) share=$($pg_config --sharedir) pkglib=$($pg_config --pkglibdir)
  PG_ROOT=$build/pgroot PG_RUNDIR=$build/pgrun PG_BINDIR=$bindir
  PG_RUN=()
  if [ "$(id -u)" -eq 0 ]; then PG_RUN=(runuser -u postgres --); fi
  rm -rf "$PG_ROOT" "$PG_RUNDIR"
  mkdir -p "$PG_ROOT$bindir" "$PG_ROOT$share" "$PG_ROOT$pkglib" "$PG_RUNDIR/socket"
  # PostgreSQL finds its share and lib directories relative to its own
  # binary (links resolved): the binaries are copied, the rest linked.
  cp -rs "$share/." "$PG_ROOT$share/"
  cp -rs "$pkglib/." "$PG_ROOT$pkglib/"
  for program in postgres initdb pg_ctl; do cp "$bindir/$program" "$PG_ROOT$bindir/"; done
  make -s -C "$build" -f "$src/postgres/Makefile" VPATH="$src/postgres" \
    PG_CONFIG="$pg_config" install DESTDIR="$PG_ROOT" > /dev/null
  if [ ${#PG_RUN[@]} -gt 0 ]; then chown -R postgres "$PG_RUNDIR"; fi
  "${PG_RUN[@]}" "$PG_ROOT$bindir/initdb" -D "$PG_RUNDIR/data" -A trust -U postgres > /dev/null
  trap stop_cluster EXIT
  "${PG_RUN[@]}" "$PG_ROOT$bindir/pg_ctl" -D "$PG_RUNDIR/data" -l "$PG_RUNDIR/postgres.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$PG_RUNDIR/socket' -c jit=off" \
    start > /dev/null
}

stop_cluster() {
  "${PG_RUN[@]}" "$PG_ROOT$PG_BINDIR/pg_ctl" -D "$PG_RUNDIR/data" -m immediate stop \
    > /dev/null 2>&1 || true
}

pg_psql() {
  psql -X -q -v ON_ERROR_STOP=1 -h "$PG_RUNDIR/socket" -U postgres -d postgres "$@"
}
