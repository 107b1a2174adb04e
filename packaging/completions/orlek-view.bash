# bash completion for orlek-view
_orlek_view() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --kind) COMPREPLY=($(compgen -W 'ansi avatar pcboard bin xbin adf idf tnd' -- "$cur")); return ;;
        --font) COMPREPLY=($(compgen -W 'vga rom burning medieval broadway' -- "$cur")); return ;;
        --baud) COMPREPLY=($(compgen -W '300 1200 2400 9600 14400 28800' -- "$cur")); return ;;
        --columns) COMPREPLY=($(compgen -W '80 160' -- "$cur")); return ;;
        --scale) COMPREPLY=($(compgen -W '1 2 3 4' -- "$cur")); return ;;
        --png-dir) compopt -o filenames; COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --png | --bin | --txt | --wav | --gif)
            compopt -o filenames
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--kind --columns --baud --font --ice --8dot --9dot --scale
            --retina --info --json --terminal --png --bin --txt --wav --gif --png-dir --help
            --version' -- "$cur"))
        return
    fi
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.@(ans|ANS|asc|ASC|nfo|NFO|diz|DIZ|bin|BIN|xb|XB|adf|ADF|idf|IDF|tnd|TND|avt|AVT|pcb|PCB)' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _orlek_view orlek-view
