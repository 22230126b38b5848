# bash completion for quorvane-cli: its commands, each command's options and the files
# it takes, disk images by their extensions.

_quorvane_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="list screen basic geos geos-export geowrite bam extract strip-errors
        tokentable index search dupes dat"
    local images='@(d64|D64|d71|D71|d81|D81|g64|G64|t64|T64|zip|ZIP|7z|gz|tar)'

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local command=${words[1]}
    if [[ $command == dat && $cword -eq 2 ]]; then
        COMPREPLY=($(compgen -W "add list report" -- "$cur"))
        return
    fi
    case $prev in
        -o)
            _filedir
            return
            ;;
        --db)
            _filedir qvi
            return
            ;;
        --settings)
            _filedir ini
            return
            ;;
        --table)
            _filedir csv
            return
            ;;
        --charset-rom | --charset-chart)
            _filedir
            return
            ;;
        --format)
            case $command in
                list) COMPREPLY=($(compgen -W "text rtf json" -- "$cur")) ;;
                basic) COMPREPLY=($(compgen -W "text rtf" -- "$cur")) ;;
                *) COMPREPLY=($(compgen -W "text json csv html rtf" -- "$cur")) ;;
            esac
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W "utf8 cp437 ansi unicode" -- "$cur"))
            return
            ;;
        --on-exists)
            COMPREPLY=($(compgen -W "keep overwrite append" -- "$cur"))
            return
            ;;
        --crosslink)
            COMPREPLY=($(compgen -W "list abort cancel" -- "$cur"))
            return
            ;;
        --forty-as)
            COMPREPLY=($(compgen -W "original speeddos dolphindos prologicdos skip" -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        local options="--help --batch --settings --set"
        case $command in
            list) options+=" --format --encoding -o --upper-lower --generate --on-exists --ext
                --forty-as --crosslink" ;;
            screen) options+=" -o --upper-lower --charset-rom --charset-chart --ext --forty-as
                --crosslink" ;;
            basic) options+=" --mode --lower --ascii --no-ascii --no-specialchars --table
                --format -o --encoding --answer" ;;
            index | search | dupes) options+=" --db --format --jobs --min-blocks" ;;
            dat) options+=" --db --format --have --miss --unknown --bad" ;;
            *) options+=" -o --format" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        basic) _filedir '@(prg|PRG)' ;;
        tokentable) _filedir csv ;;
        dat) _filedir '@(dat|DAT|xml|XML)' ;;
        *) _filedir "$images" ;;
    esac
}
complete -F _quorvane_cli quorvane-cli
