# cmake -DIN=FILE.glsl -DOUT=FILE.glsl -P StripShaderComments.cmake
# Writes the shader without the lines that hold only a // comment, each left as an empty line so
# a compile error still names the line of the source file. Code lines keep their comments: a
# uniform's default is written in one.
file(READ "${IN}" text)
string(REGEX REPLACE "^[ \t]*//[^\n]*" "" text "${text}")
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "\n" text "${text}")
file(WRITE "${OUT}" "${text}")
