# Script mode: the application icon, made from one of the game's own pictures (the loading
# screen's two photos under a magnifier) centred on a rounded tile of the default theme colour.
#   cmake -DSOURCE=picture.svg -DOUTPUT=icon.svg -P Icon.cmake
file(READ ${SOURCE} svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=\"0 0 ([0-9]+) ([0-9]+)\"[^>]*>(.*)</svg>")
  message(FATAL_ERROR "${SOURCE}: no <svg viewBox=\"0 0 W H\"> element")
endif()
set(width ${CMAKE_MATCH_1})
set(height ${CMAKE_MATCH_2})
set(body "${CMAKE_MATCH_3}")
set(side ${width})
if(height GREATER width)
  set(side ${height})
endif()
math(EXPR middle "${side} / 2")
math(EXPR round "${side} / 6")
math(EXPR half_width "${width} / 2")
math(EXPR half_height "${height} / 2")
# The first swatch of the main menu's theme colours, the one a new player sees.
file(WRITE ${OUTPUT} "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ${side} ${side}\">
  <rect x=\"0\" y=\"0\" width=\"${side}\" height=\"${side}\" rx=\"${round}\" fill=\"#E998A6\"/>
  <g transform=\"translate(${middle} ${middle}) scale(1.05) translate(-${half_width} -${half_height})\">${body}</g>
</svg>
")
