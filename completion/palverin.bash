# bash completion for palverin: its options, and file names after the
# options that take a plan.

_palverin() {
  local current previous
  current=${COMP_WORDS[COMP_CWORD]}
  previous=${COMP_WORDS[COMP_CWORD - 1]}
  case "$previous" in
    --plan | --review | --dry-run)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return
      ;;
  esac
  if [[ "$current" == -* ]]; then
    local options
    options=$(palverin --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    mapfile -t COMPREPLY < <(compgen -W "-h $options" -- "$current")
  fi
}
complete -F _palverin palverin
