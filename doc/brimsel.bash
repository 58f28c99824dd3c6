# bash completion for brimsel: commands, options, kinds, comparison operators and files.
_brimsel() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
  local kinds="SYSTEM SYSTEM_UPDATESCHECK OPTION OPTION_UPDATESCHECK ADD-IN ADD-IN_UPDATESCHECK"
  local IFS=$'\n'
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W $'check\nbatch\nlint\ncompare\nvalue\nhelp\n--help\n--version' -- "$cur"))
    return
  fi
  local command="${COMP_WORDS[1]}" operands=0 i
  for ((i = 2; i < COMP_CWORD; i++)); do
    case "${COMP_WORDS[i]}" in
      --kind) ((i++)) ;;
      -?*) ;;
      *) ((operands++)) ;;
    esac
  done
  case "$command" in
    check)
      if [[ "$cur" == -* ]]; then COMPREPLY=($(compgen -W $'--explain\n--help' -- "$cur"))
      elif [ "$operands" -eq 2 ]; then COMPREPLY=($(compgen -W "${kinds// /$'\n'}" -- "$cur"))
      fi ;;
    batch)
      if [[ "$cur" == -* ]]; then COMPREPLY=($(compgen -W $'--json\n--help' -- "$cur"))
      else COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
    lint)
      if [ "$prev" = --kind ]; then COMPREPLY=($(compgen -W "${kinds// /$'\n'}" -- "$cur"))
      elif [[ "$cur" == -* ]]; then COMPREPLY=($(compgen -W $'--kind\n--json\n--help' -- "$cur"))
      else COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
    compare)
      [ "$operands" -eq 1 ] && COMPREPLY=($(compgen -W $'lt\nle\neq\nne\nge\ngt' -- "$cur")) ;;
    help)
      [ "$operands" -eq 0 ] && COMPREPLY=($(compgen -W $'check\nbatch\nlint\ncompare\nvalue\nhelp' -- "$cur")) ;;
  esac
}
complete -o default -F _brimsel brimsel
