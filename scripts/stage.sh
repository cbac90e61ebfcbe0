# Sourced by the build and test scripts: `stage NAME` ends the stage that
# began at the previous call (or when this file was sourced) and prints its
# wall time and the CPU time (user + system) of the commands it ran. With
# MUREL_STAGE_LOG set (as .ci/run does) the records are gathered there too.
_stage_tmp=$(mktemp)
trap 'rm -f "$_stage_tmp"' EXIT
# Sets _stage_cpu_now to the CPU seconds of every finished child so far.
# `times` must run in this shell: in a pipe or $(...) it would report a
# subshell's children.
_stage_read_cpu() {
  times >"$_stage_tmp"
  _stage_cpu_now=$(tail -1 "$_stage_tmp" | awk '{ c = 0
    for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); c += p[1] * 60 + p[2] }
    printf "%d", c }')
}
_stage_t0=$(date +%s)
_stage_read_cpu
_stage_cpu0=$_stage_cpu_now
stage() {
  local now
  now=$(date +%s)
  _stage_read_cpu
  printf '== %s: %ds wall, %ds CPU\n' "$1" $((now - _stage_t0)) $((_stage_cpu_now - _stage_cpu0))
  if [ -n "${MUREL_STAGE_LOG:-}" ]; then
    printf '%s\t%d\t%d\n' "$1" $((now - _stage_t0)) $((_stage_cpu_now - _stage_cpu0)) >>"$MUREL_STAGE_LOG"
  fi
  _stage_t0=$now
  _stage_cpu0=$_stage_cpu_now
}
