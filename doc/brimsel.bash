# bash completion for brimsel: commands, options, kinds, comparison operators and files.
# Safe under set -e: no command in it fails.

# The words of the command line up to the current one, as the command has them: bash cuts words at
# "=" (COMP_WORDBREAKS), which version texts and --kind=KIND hold; a word that the line shows with no
# space before it is joined to the one before.
_brimsel_words() {
  local line="${COMP_LINE-}" at=0 i word gap
  _brimsel_line=()
  for ((i = 0; i <= COMP_CWORD; i++)); do
    word="${COMP_WORDS[i]}"
    gap="${line:at}"
    gap="${gap%%[![:space:]]*}"
    at=$((at + ${#gap} + ${#word}))
    if [ "$i" -gt 0 ] && [ -n "$line" ] && [ -z "$gap" ]; then
      _brimsel_line[${#_brimsel_line[@]} - 1]+="$word"
    else
      _brimsel_line+=("$word")
    fi
  done
}

# _brimsel_offer WORDS: the words, one a line, that begin with the text that readline replaces.
_brimsel_offer() { COMPREPLY=($(compgen -W "$1" -- "$cur")) || true; }

_brimsel() {
  local kinds=$'SYSTEM\nSYSTEM_UPDATESCHECK\nOPTION\nOPTION_UPDATESCHECK\nADD-IN\nADD-IN_UPDATESCHECK'
  local IFS=$'\n' _brimsel_line
  COMPREPLY=()
  _brimsel_words
  local count=${#_brimsel_line[@]}
  local whole="${_brimsel_line[count - 1]}" prev=""
  [ "$count" -lt 2 ] || prev="${_brimsel_line[count - 2]}"
  # What readline replaces: the current word after its last "=", when it holds one.
  local cur="${COMP_WORDS[COMP_CWORD]}"
  [ "$cur" != "=" ] || cur=""
  if [ "$count" -eq 2 ]; then
    _brimsel_offer $'check\nbatch\nlint\ncompare\nvalue\nhelp\n--help\n-h\n--version'
    return 0
  fi
  local command="${_brimsel_line[1]}" operands=0 ended=0 i
  for ((i = 2; i < count - 1; i++)); do
    if [ "$ended" -eq 1 ]; then
      operands=$((operands + 1))
      continue
    fi
    case "${_brimsel_line[i]}" in
      --) ended=1 ;;
      --kind | --max-line | --jobs) i=$((i + 1)) ;;
      -?*) ;;
      *) operands=$((operands + 1)) ;;
    esac
  done
  local option=0
  [ "$ended" -eq 1 ] || [[ "$whole" != -* ]] || option=1
  case "$command" in
    check)
      if [ "$option" -eq 1 ]; then _brimsel_offer $'--explain\n--help'
      elif [ "$operands" -eq 2 ]; then _brimsel_offer "$kinds"
      fi ;;
    batch)
      if [ "$prev" = --max-line ] || [ "$prev" = --jobs ] || [[ "$whole" == --jobs=* ]]; then :
      elif [ "$option" -eq 1 ]; then _brimsel_offer $'--json\n--max-line\n--jobs\n--help'
      else COMPREPLY=($(compgen -f -- "$cur")) || true
      fi ;;
    lint)
      if [ "$prev" = --kind ] || [[ "$whole" == --kind=* ]]; then _brimsel_offer "$kinds"
      elif [ "$prev" = --max-line ] || [[ "$whole" == --max-line=* ]]; then :
      elif [ "$prev" = --jobs ] || [[ "$whole" == --jobs=* ]]; then :
      elif [ "$option" -eq 1 ]; then _brimsel_offer $'--kind\n--json\n--max-line\n--jobs\n--help'
      else COMPREPLY=($(compgen -f -- "$cur")) || true
      fi ;;
    compare)
      if [ "$option" -eq 0 ] && [ "$operands" -eq 1 ]; then _brimsel_offer $'lt\nle\neq\nne\nge\ngt'; fi ;;
    help)
      if [ "$operands" -eq 0 ]; then _brimsel_offer $'check\nbatch\nlint\ncompare\nvalue\nhelp'; fi ;;
  esac
  return 0
}
complete -o default -F _brimsel brimsel
