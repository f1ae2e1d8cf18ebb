# fish completion for korvan-flash. The program answers what may follow the
# words typed (korvan-flash __complete WORD...); this hands its answer to
# fish, and completes files and gamepads where the answer says so. fish adds
# no space after a word that ends in '=' or '/'.

function __korvan_flash_complete
    set -l words (commandline -opc) (commandline -ct)
    set -l answer ($words[1] __complete $words[2..-1] 2>/dev/null)
    # The answer's first line is the part of the last word that stays.
    set -l stays $answer[1]
    set -l value (string sub -s (math (string length -- "$stays") + 1) -- $words[-1])
    switch "$answer[2]"
        case ':files *'
            for path in "$value"*
                if test -d $path
                    echo $stays$path/
                else if string match -q -- (string replace ':files ' '' $answer[2]) $path
                    echo $stays$path
                end
            end
        case :gamepads
            $words[1] list --json 2>/dev/null | string replace -rf -- '.*"path":"([^"\\\\]*)".*' "$stays\$1"
        case '*'
            for word in $answer[2..-1]
                # Options once a '-' is typed.
                if string match -q -- '-*' "$value"; or not string match -q -- '-*' $word
                    echo $stays$word
                end
            end
    end
end
complete -c korvan-flash -f -a '(__korvan_flash_complete)'
