# SPDX-License-Identifier: MIT
# cmake -DIN=<file> -DOUT=<file> [-DBOM=ON] -P CrLf.cmake: OUT is IN with CR LF
# line ends, as older Windows editors need to show a text file as lines; with
# BOM, it begins with the UTF-8 byte-order mark, which tells them its accents
# are not in the ANSI code page.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
    string(ASCII 239 187 191 mark)
    set(text "${mark}${text}")
endif()
file(WRITE ${OUT} "${text}")
