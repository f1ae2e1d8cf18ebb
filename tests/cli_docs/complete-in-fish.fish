#!/usr/bin/env fish
# What fish's completion of korvan-flash offers for a command line, the
# cursor at its end: each word as the line's last word becomes, one a line,
# followed by a space when fish adds one: after anything but a word that
# ends in '=' or '/'.
#   complete-in-fish.fish SCRIPT LINE
source $argv[1]; or exit 1
for match in (complete -C $argv[2] | string replace -r '\t.*' '')
    if string match -qr '[=/]$' -- $match
        echo $match
    else
        echo "$match "
    end
end
