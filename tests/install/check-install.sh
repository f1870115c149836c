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
echo "install into $prefix: complete"
