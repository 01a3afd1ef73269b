# cubetumble_desktop_exec(OUT PATH): PATH as the program of a desktop entry's Exec key.
# The desktop entry format's rules: a path with a space or another reserved character goes in double
# quotes, inside which ", `, $ and \ take a backslash; % is doubled; and the key's value, a
# string, doubles every backslash again.
function(cubetumble_desktop_exec out path)
  set(value "${path}")
  string(REPLACE "%" "%%" value "${value}")
  if(value MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
