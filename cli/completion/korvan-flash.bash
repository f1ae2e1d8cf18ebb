# bash completion for korvan-flash. The program answers what may follow the
# words typed (korvan-flash __complete WORD...); this hands its answer to
# readline, and completes files and gamepads where the answer says so.

_korvan_flash() {
    local typed=${COMP_LINE:0:COMP_POINT} word=${COMP_WORDS[COMP_CWORD]} path
    local -a words answer
    read -ra words <<<"$typed"
    [[ $typed != *[[:blank:]] ]] || words+=("")
    mapfile -t answer < <("${words[0]}" __complete "${words[@]:1}" 2>/dev/null)
    # The answer's first line is the part of the last word that stays.
    local stays=${answer[0]} value=${words[-1]#"${answer[0]}"}
    COMPREPLY=()
    case ${answer[1]} in
        ":files "*)
            compopt -o filenames
            while IFS= read -r path; do
                # The answer's pattern is a glob.
                # shellcheck disable=SC2053
                [[ -d $path || $path == ${answer[1]#:files } ]] && COMPREPLY+=("$stays$path")
            done < <(compgen -f -- "$value")
            ;;
        :gamepads)
            while IFS= read -r path; do
                [[ $path == "$value"* ]] && COMPREPLY+=("$stays$path")
            done < <("${words[0]}" list --json 2>/dev/null | sed -nE 's/.*"path":"([^"\\]*)".*/\1/p')
            ;;
        *) COMPREPLY=("${answer[@]:1}") && COMPREPLY=("${COMPREPLY[@]/#/"$stays"}") ;;
    esac
    # readline breaks words at '=': a reply replaces only what follows the
    # last one.
    [ "$word" != = ] || word=""
    COMPREPLY=("${COMPREPLY[@]#"${words[-1]%"$word"}"}")
    # A word that ends in '=' takes its value right after it.
    [[ "${COMPREPLY[*]} " != *"= "* ]] || compopt -o nospace
}
complete -F _korvan_flash korvan-flash
