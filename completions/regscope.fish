# fish completion for regscope. One line per option, as --help lists them.

complete -c regscope -f
complete -c regscope -s h -l help -d 'Print help'
complete -c regscope -s V -l version -d 'Print version'
complete -c regscope -s s -l server -x -a '(__fish_print_hostnames)' -d 'WHOIS server to use (bypasses IANA lookup)'
complete -c regscope -s p -l port -x -d 'Port number to use (default 43)'
complete -c regscope -s v -l verbose -d 'Display verbose output'
complete -c regscope -l 42 -d 'Query DN42 information'
complete -c regscope -l bgptools -d 'Query the BGP information service'
complete -c regscope -l no-color -d 'Disable colored output'
complete -c regscope -l no-hyperlinks -d 'Disable clickable hyperlinks for RIR database results'
complete -c regscope -l no-server-color -d 'Disable server-side coloring and use client-side only'
complete -c regscope -l markdown -d 'Request Markdown-formatted output from server'
complete -c regscope -l images -d 'Enable inline image display in terminal'
complete -c regscope -l rdap -d 'Query RDAP (JSON over HTTPS) instead of WHOIS'
complete -c regscope -l rdap-type -x -a 'domain nameserver entity ip autnum' -d 'Look up this RDAP object class (implies --rdap)'
complete -c regscope -l follow -d 'Follow a referral in the answer to one more WHOIS server'
complete -c regscope -l no-cache -d 'Neither read nor write the cache'
