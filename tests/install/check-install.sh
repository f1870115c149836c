#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that everything a user needs is there.
# Usage: check-install.sh BUILD_FOLDER
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for file in bin/Prismara bin/PrismaraClassic bin/prismara-cli \
            share/applications/prismara.desktop share/applications/prismara-classic.desktop \
            share/icons/hicolor/scalable/apps/prismara.svg \
            share/prismara/examples/sample-blue-dye.jpg \
            share/prismara/examples/reference-white-light.jpg \
            share/prismara/examples/fluorescent-lamp.jpg share/doc/Prismara/README.md; do
  if [ ! -e "$prefix/$file" ]; then
    echo "missing after install: $file"
    exit 1
  fi
done
"$prefix/bin/prismara-cli" --help > /dev/null
# The installed tool finds its plot plugin from where it is installed.
examples="$prefix/share/prismara/examples"
QT_QPA_PLATFORM=offscreen "$prefix/bin/prismara-cli" --sample "$examples/sample-blue-dye.jpg" \
  --sample-blue 80,190 --sample-red 820,172 --width 11 --plot "$prefix/plot.png" > /dev/null 2>&1
if [ ! -s "$prefix/plot.png" ]; then
  echo "the installed prismara-cli could not draw a plot"
  exit 1
fi
echo "install into $prefix: complete"
