# fish completion for lowfold: one file name.
complete -c lowfold -f
complete -c lowfold -n 'test (count (commandline -opc)) -eq 1' -F
complete -c lowfold -n 'test (count (commandline -opc)) -eq 1' -l help -d 'Show the usage and exit codes'
complete -c lowfold -n 'test (count (commandline -opc)) -eq 1' -s h -d 'Show the usage and exit codes'
complete -c lowfold -n 'test (count (commandline -opc)) -eq 1' -l version -d 'Show the version'
