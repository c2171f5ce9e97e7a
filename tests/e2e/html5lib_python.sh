# The python3 that has html5lib, the HTML reader the page tests hand their pages to: the first
# python3 on PATH may be another installation (pyenv) than Debian's, which python3-html5lib
# fills. Sets `python`, empty when none has it.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import html5lib' 2>/dev/null; then
    python=$candidate
    break
  fi
done
