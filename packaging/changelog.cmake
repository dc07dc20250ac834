# Writes the Debian changelog of this version (the package is native).
execute_process(COMMAND date -u -d "${DATE} 12:00" "+%a, %d %b %Y %H:%M:%S +0000" OUTPUT_VARIABLE stamp
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE "${OUT}" "quillory (${VERSION}) unstable; urgency=medium

  * Release ${VERSION}.

 -- The Quillory developers <developers@quillory.com>  ${stamp}
")
