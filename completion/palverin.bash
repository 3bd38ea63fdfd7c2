# bash completion for palverin: its options, file names after the options
# that take a plan, and pass numbers after the options that take one.

# The numbers of the journal's passes, from palverin --history --json, one a
# line: for WHICH "done" those not undone, "undone" those undone, "any" all.
_palverin_passes() {
  local which=$1 line number state
  while IFS= read -r line; do
    [[ "$line" =~ \"number\":([0-9]+) ]] || continue
    number=${BASH_REMATCH[1]}
    [[ "$line" =~ \"state\":\"([^\"]*)\" ]] && state=${BASH_REMATCH[1]} || state=
    case "$which" in
      done) [ "$state" = undone ] && continue ;;
      undone) [ "$state" = undone ] || continue ;;
    esac
    echo "$number"
  done < <(palverin --history --json 2>/dev/null)
}

_palverin() {
  local current previous
  current=${COMP_WORDS[COMP_CWORD]}
  previous=${COMP_WORDS[COMP_CWORD - 1]}
  case "$previous" in
    --plan | --review)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return
      ;;
    --undo | --to | --redo)
      if [[ "$current" != -* ]]; then
        local which=any
        [ "$previous" = --undo ] && which=done
        [ "$previous" = --redo ] && which=undone
        mapfile -t COMPREPLY < <(compgen -W "$(_palverin_passes "$which")" -- "$current")
        return
      fi
      ;;
  esac
  if [[ "$current" == -* ]]; then
    local options
    options=$(palverin --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
    mapfile -t COMPREPLY < <(compgen -W "-h $options" -- "$current")
  fi
}
complete -F _palverin palverin
