# Shared by the benchmark scripts, sourced from the repository's root.

# What was measured, and when: for the tables that quote these figures.
measured() {
  echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet 2>/dev/null || echo +changes), $(date -u +%Y-%m-%d)"
}

# Every program a benchmark runs, or a stop naming the first one missing.
require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 1; }
  done
}

# The build tree a benchmark runs on, printed as an absolute path: the
# script's argument, else $VORQUEN_BUILD, else the build tree the script
# was started in ($START, the working directory before the script went to
# the repository's root; a folder inside a build tree counts), else the
# one build tree of this repository in its root (build, build-native,
# ...), or the one of them with the benchmarks (VORQUEN_BUILD_BENCHMARKS,
# the default and native presets) when there are several.  Stops, naming
# the candidates, when that leaves none or more than one.
build_dir() {
  local given=${1:-${VORQUEN_BUILD:-}} dir
  if [ -n "$given" ]; then
    (cd "$START" && realpath -e -- "$given") || { echo "no build tree $given" >&2; exit 1; }
    return
  fi
  dir=$START
  while [ "$dir" != / ]; do
    if is_build_tree "$dir"; then
      echo "$dir"
      return
    fi
    dir=$(dirname "$dir")
  done
  local trees=() benchmarked=()
  for dir in "$PWD"/build*; do
    is_build_tree "$dir" || continue
    trees+=("$dir")
    if grep -qx 'VORQUEN_BUILD_BENCHMARKS:BOOL=ON' "$dir/CMakeCache.txt"; then
      benchmarked+=("$dir")
    fi
  done
  if [ ${#trees[@]} -eq 1 ]; then
    echo "${trees[0]}"
  elif [ ${#benchmarked[@]} -eq 1 ]; then
    echo "${benchmarked[0]}"
  elif [ ${#trees[@]} -eq 0 ]; then
    echo "no build tree in $PWD: build one (cmake --preset native && cmake --build build-native)" >&2
    exit 1
  else
    echo "which build tree? ${trees[*]##*/}: name one as the argument (build-native)," \
         "set VORQUEN_BUILD, or run the benchmark from inside it" >&2
    exit 1
  fi
}

# Whether a folder is a CMake build tree of this repository (the working
# directory).
is_build_tree() {
  local source
  source=$(sed -n 's/^Vorquen_SOURCE_DIR:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null) &&
    [ -n "$source" ] && [ "$(realpath -- "$source")" = "$(pwd -P)" ]
}
