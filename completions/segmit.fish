# fish completion for segmit: a file name, then the number of parts (1 to 16).
# Only names segmit can take are offered, and the folders on the way to them.

# Whether the programs can take the name: no blank, control character,
# wildcard or one of "+,:;<=>[]|\ in it, no part that starts with a dot or
# holds a second one, and no longer in its 8 + 3 form than the 129
# characters of a DOS path ("C:\" included).
function __segmit_lowfold_takes -a path
    string match -qr '[\s\x00-\x1f\x7f"+,:;<=>\[\]|\\\\*?]' -- $path; and return 1
    set -l length 2
    for part in (string split / -- $path)
        contains -- $part '' . ..; and continue
        string match -qr '^\.|\..*\.' -- $part; and return 1
        set -l name (string split -m1 . -- $part)[1]
        set -l extension (string split -m1 . -- $part)[2]
        if not string match -q '*.*' -- $part; and test (string length -- $name) -gt 8
            set extension (string sub -s 9 -- $name)
        end
        set extension (string sub -l 3 -- "$extension")
        set -l shown (math "min($(string length -- $name), 8)")
        test -n "$extension"; and set shown (math $shown + 1 + (string length -- $extension))
        set length (math $length + $shown + 1)
    end
    test $length -le 129
end

# The files and folders that start with the word being typed and that the
# programs can take.
function __segmit_lowfold_names
    for path in (__fish_complete_path (commandline -ct))
        set path (string split -m1 \t -- $path)[1]
        __segmit_lowfold_takes $path; and echo $path
    end
end

complete -c segmit -f
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -a '(__segmit_lowfold_names)'
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -l help -d 'Show the usage and exit codes'
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -s h -d 'Show the usage and exit codes'
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -l version -d 'Show the version'
# Listed as given, 1 to 16, not sorted as text (1 10 11 ... 2).
complete -c segmit -n 'test (count (commandline -opc)) -eq 2' -k -a '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16'
