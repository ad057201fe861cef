# Reads the table of rooms, then lines of the form FILE:#include NAME, and prints those that point the wrong way.

function room_of(path) {
    while (sub(/\/[^\/]*$/, "", path))
        if (path in rooms) return path
    return ""
}

# A room stands in the table below all that it uses, so what those may use is known by then.
NR == FNR {
    if (!sub(/^qrx_room\(/, "")) next
    sub(/ *(FOLDERS|PROGRAM).*|\)/, "")
    rooms[$1] = may[$1, $1] = 1
    for (field = 3; field <= NF; field++)
        for (room in rooms)
            if (($field, room) in may) may[$1, room] = 1
    next
}

{
    from = room_of(substr($1, length("src/") + 1))
    name = substr($2, 2, length($2) - 2)
    if ($2 ~ /^"/ ? !((from, room_of(name)) in may) : name ~ /\.h$/ && from != "platform") {
        print $0 "  <- not from " from
        failed = 1
    }
}

END { exit failed }
