# bash completion for kestrune, the technician's tool of the Kestrune library.
# Installed as share/bash-completion/completions/kestrune; for a build tree,
# source it: . tools/cli/kestrune.bash

_kestrune() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="weigh zero tare pretare cleartare print-text print-image cut drawer status
                  config version --help --version"
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  case $prev in
    --size)
      mapfile -t COMPREPLY < <(compgen -W "0 1 2" -- "$cur")
      return ;;
    --code-page)
      mapfile -t COMPREPLY < <(compgen -W "PC437 PC850 PC852 PC858 PC866 WPC1252" -- "$cur")
      return ;;
    --interval | --count | --timeout)
      return ;;  # a number
  esac
  local options="--help"
  case ${COMP_WORDS[1]} in
    weigh) options="--watch --interval --count --help" ;;
    print-text) options="--size --code-page --wait --timeout --help --" ;;
    print-image | cut | drawer) options="--wait --timeout --help" ;;
    config) options="--restore --help" ;;
  esac
  if [ "${COMP_WORDS[1]}" = print-image ] && [[ $cur != -* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}
complete -F _kestrune kestrune kestrune.exe
