# Sourced: is_design_size_png FILE succeeds when FILE is a PNG of the design size,
# 750 x 1334, read from its header.
is_design_size_png() {
    local file=$1 header
    [[ -s $file ]] || return 1
    header=$(od -An -tx1 -N24 "$file" | tr -d ' \n')
    [[ ${header:0:16} == 89504e470d0a1a0a && ${header:32:16} == 000002ee00000536 ]]
}
