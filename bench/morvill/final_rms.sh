# Sourced by the bench scripts that time whole runs.
# The RMS a run ends with, from its console text in file $1: the
# refinement's last line, or else the last improvement line of the search.
final_rms() {
  local refined
  refined=$(sed -n 's/^ Refinement: RMS .* to \([^,]*\),.*/\1/p' "$1")
  if [ -n "$refined" ]; then echo "$refined"; return; fi
  grep -E '^ [0-9]+ +[-+0-9.e]+$' "$1" | tail -n 1 | awk '{print $2}'
}
