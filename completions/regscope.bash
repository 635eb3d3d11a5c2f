# bash completion for regscope                             -*- shell-script -*-

_regscope() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local prev="${COMP_WORDS[COMP_CWORD - 1]}"
  COMPREPLY=()
  case "$prev" in
    -s | --server)
      mapfile -t COMPREPLY < <(compgen -A hostname -- "$cur")
      return
      ;;
    -p | --port | --timeout) return ;;
    --rdap-type)
      mapfile -t COMPREPLY < <(compgen -W "domain nameserver entity ip autnum" -- "$cur")
      return
      ;;
  esac
  [[ "$cur" == -* ]] || return
  # One line per option, as --help lists them.
  local options=(
    -h --help
    -V --version
    -s --server
    -p --port
    -v --verbose
    --42
    --bgptools
    --no-color
    --no-hyperlinks
    --no-server-color
    --markdown
    --images
    --rdap
    --no-rdap
    --rdap-type
    --follow
    --json
    --no-cache
    --timeout
  )
  mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
}
complete -F _regscope regscope
