# The files an installation holds, nothing more (no test or helper program):
# expected_files <id> <prefix> prints them sorted, each after <prefix>.
expected_files() {
  local id=$1 prefix=$2 size
  {
    echo "${prefix}bin/orbilo"
    echo "${prefix}share/applications/$id.desktop"
    echo "${prefix}share/metainfo/$id.metainfo.xml"
    echo "${prefix}share/doc/orbilo/copyright"
    echo "${prefix}share/doc/orbilo/changelog.gz"
    echo "${prefix}share/man/man1/orbilo.1.gz"
    for size in 16 32 48; do
      echo "${prefix}share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
    echo "${prefix}share/icons/hicolor/scalable/apps/$id.svg"
  } | sort
}
