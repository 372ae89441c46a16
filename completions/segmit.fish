# fish completion for segmit: a file name, then the number of parts (1 to 16).
complete -c segmit -f
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -F
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -l help -d 'Show the usage and exit codes'
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -s h -d 'Show the usage and exit codes'
complete -c segmit -n 'test (count (commandline -opc)) -eq 1' -l version -d 'Show the version'
# Listed as given, 1 to 16, not sorted as text (1 10 11 ... 2).
complete -c segmit -n 'test (count (commandline -opc)) -eq 2' -k -a '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16'
