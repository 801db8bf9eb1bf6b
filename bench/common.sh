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
