#!/usr/bin/env bash
# --summary end to end: a folder of reports the real programs wrote on the simulated bench,
# with different labels and faults, and two broken files; the table on standard output, the
# class page read by html5lib in strict mode, its CSV by python3's csv module, the page in
# headless chromium. Arguments: kordane, then mervolt. With SUITE_DOCS=FOLDER the screenshot
# of the page is kept there as class-page.png (the README's picture).
set -uo pipefail
kordane=$(realpath "$1")
mervolt=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir=$tmp/berichte
mkdir "$dir"

fail() {
  echo "FAIL: $*"
  for f in out err; do
    [[ -e $tmp/$f ]] && { echo "--- $f ---"; cat "$tmp/$f"; }
  done
  exit 1
}

# report PROGRAM FILE LABEL [ARGS...]: a check's JSON report in the folder.
report() {
  local prog=$1 file=$2 label=$3
  shift 3
  "$prog" --check --settle 0 --report "$dir/$file" --label "$label" "$@" >/dev/null 2>&1 </dev/null
  [[ -s $dir/$file ]] || fail "$(basename "$prog") wrote no $file"
}
# Two benches' HTML reports beside their JSON, from the same check, which the class page links
# to; a teacher's exercise file, which the reports name as given.
printf '# Aufgabe 3\n12=0\n' >"$tmp/aufgabe3.txt"
(cd "$tmp" && report "$kordane" platz-10.json "Platz 10" --fault @aufgabe3.txt \
  --report "$dir/platz-10.html")
report "$kordane" platz-2.json "Platz 2"
report "$mervolt" platz-1.json "Platz 1" --fault swap:10,11
# A blank in the file's name, markup and umlauts in the label.
report "$mervolt" "platz 3.json" 'Platz 3 <b>Jörg & "Ümit"</b>' --report "$dir/platz 3.html"
report "$kordane" platz-4.json "Platz 4" --circuit none
[[ -s $dir/platz-10.html && -s "$dir/platz 3.html" ]] || fail "a second --report wrote no page"
echo "kein JSON" >"$dir/kaputt.json"
head -c 300 "$dir/platz-2.json" >"$dir/abgeschnitten.json"

# The table: every label in order, the broken files with their reason, the HTML reports named
# as such, status 1. Run in the reports' folder, the page in the one above it: its links lead
# into the folder.
(cd "$dir" && "$kordane" --summary ./* --report ../klasse.html --label "Klasse 10b") \
  >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
[[ $status == 1 ]] || fail "--summary gave status $status with wrong benches and broken files"
[[ ! -s $tmp/err ]] || fail "--summary said something on standard error"
[[ $(grep -oE '^Platz [0-9]+' "$tmp/out" | tr '\n' ,) == "Platz 1,Platz 2,Platz 3,Platz 4,Platz 10," ]] ||
  fail "the labels are not all there in their order"
grep -qF 'Platz 3 <b>Jörg & "Ümit"</b>' "$tmp/out" || fail "the label with markup is not shown as it is"
grep -qxF "  ./kaputt.json: kein JSON: Fehler in Zeile 1, Spalte 1" "$tmp/out" ||
  fail "the file that is no JSON is not named with its reason"
grep -qE "^  \./abgeschnitten\.json: unvollständiges JSON: es bricht nach Zeile [0-9]+, Spalte [0-9]+ ab$" \
  "$tmp/out" || fail "the truncated file is not named with its reason"
for page in "platz 3.html" platz-10.html; do
  grep -qxF "  ./$page: HTML-Bericht – --summary liest die .json daneben" "$tmp/out" ||
    fail "the HTML report $page is not named as one"
done
grep -qxF "9 Berichte: 2 richtig, 3 falsch, 4 nicht lesbar" "$tmp/out" || fail "the count is wrong"
grep -qE '^Platz 10 +[^ ].* kordane +falsch 280/512 +Pin 12 hängt auf 0$' "$tmp/out" ||
  fail "Platz 10's row lacks its program, result or diagnosis"

# Either program summarises the reports of both, alike.
(cd "$dir" && "$mervolt" --summary ./*) >"$tmp/out2" 2>&1 </dev/null
[[ $? == 1 ]] && cmp -s "$tmp/out" "$tmp/out2" || fail "mervolt's summary differs from kordane's"
# All right: 0. An output name the summary does not know: 2, before anything is read or made.
"$kordane" --summary "$dir/platz-2.json" >"$tmp/out" 2>"$tmp/err" || fail "one right bench is no status 0"
"$kordane" --summary "$dir/platz-2.json" --report "$tmp/klasse.txt" >"$tmp/out" 2>"$tmp/err"
[[ $? == 2 && ! -s $tmp/out && $(wc -l <"$tmp/err") == 1 && ! -e $tmp/klasse.txt ]] ||
  fail "--report klasse.txt was not refused in one line"
# An output that is one of the reports, here the CSV beside the page: refused, the report kept.
cp "$dir/platz-2.json" "$tmp/copy.csv"
"$kordane" --summary "$dir/platz-2.json" "$tmp/copy.csv" --report "$tmp/copy.html" >"$tmp/out" 2>"$tmp/err"
[[ $? == 2 && ! -e $tmp/copy.html ]] && cmp -s "$dir/platz-2.json" "$tmp/copy.csv" ||
  fail "--report whose CSV is one of the reports was not refused"
# An output that is a report's own page or CSV beside it (NAME.html, NAME.csv beside
# NAME.json), however it is spelt, or one of the reports by another name: refused in one line
# before anything is written, every file as it was, no class page made beside them.
own=$tmp/eigene
mkdir "$own"
cp "$dir/platz-2.json" "$own/p1.json"
cp "$dir/platz-10.json" "$own/p2.json"
cp "$dir/platz-10.html" "$own/p2.html"
printf 'label\r\n' >"$own/p2.csv"
ln "$own/p1.json" "$own/p1-too.csv"
(cd "$own" && stat -c '%n %s %y' . ./* && md5sum ./*) >"$tmp/before"
for output in p2.html ./p2.html ../eigene/p2.html "$own/p2.html" p2.csv ./p2.csv p1.html p1.csv \
  p1-too.csv; do
  (cd "$own" && "$kordane" --summary p1.json ./p2.json p1-too.csv --report "$output") \
    >"$tmp/out" 2>"$tmp/err" </dev/null
  status=$?
  [[ $status == 2 && ! -s $tmp/out && $(wc -l <"$tmp/err") == 1 ]] ||
    fail "--report $output beside the reports was not refused in one line (status $status)"
  grep -qE "wird nicht überschrieben" "$tmp/err" || fail "--report $output: no reason given"
  (cd "$own" && stat -c '%n %s %y' . ./* && md5sum ./*) >"$tmp/now"
  cmp -s "$tmp/before" "$tmp/now" || fail "--report $output changed the folder: $(diff "$tmp/before" "$tmp/now")"
done
grep -qxF "kordane: 'p1-too.csv' ist einer der Berichte und wird nicht überschrieben" "$tmp/err" ||
  fail "the report by another name was not named as one"
(cd "$own" && "$kordane" --summary p1.json ./p2.json --report p2.html) >/dev/null 2>"$tmp/err"
grep -qxF "kordane: 'p2.html' gehört zum Bericht './p2.json' und wird nicht überschrieben (für --report einen anderen Namen wählen)" \
  "$tmp/err" || fail "the page beside p2.json was not named with its report"
# A name of its own in the same folder is written.
(cd "$own" && "$kordane" --summary p1.json ./p2.json --report klasse.html) >/dev/null 2>&1
[[ $? == 1 && -s $own/klasse.html && -s $own/klasse.csv ]] || fail "klasse.html beside the reports was not written"
grep -qF 'href="p2.html"' "$own/klasse.html" || fail "the class page does not link to p2.html"

# --report FILE.csv: the CSV alone.
(cd "$dir" && "$kordane" --summary ./* --report ../nur.csv) >/dev/null 2>&1
[[ -s $tmp/nur.csv && ! -e $tmp/nur.html ]] || fail "--report nur.csv did not write the CSV alone"
cmp -s "$tmp/nur.csv" "$tmp/klasse.csv" || fail "the CSV alone differs from the one beside the page"

# The page and the CSV, each read by its real reader, against each other and against the
# reports themselves as python3's json module reads them.
source "$(dirname "$0")/html5lib_python.sh"
if [[ -z $python ]]; then
  echo "python3-html5lib fehlt: die Klassenseite wird nicht gelesen"
else
  "$python" - "$tmp/klasse.html" "$tmp/klasse.csv" "$dir" <<'PY' || fail "the class page or its CSV is wrong"
import csv, glob, html5lib, json, os, sys
from urllib.parse import unquote

page, table, folder = sys.argv[1:4]
ns = "{http://www.w3.org/1999/xhtml}"
with open(page, "rb") as f:
    tree = html5lib.HTMLParser(strict=True).parse(f.read())  # raises on any parse error
assert tree.find(f".//{ns}script") is None, "a script on the page"
assert "".join(tree.find(f".//{ns}title").itertext()) == "Klasse 10b", "the class is not the title"
assert "".join(tree.find(f".//{ns}h1").itertext()) == "Klasse 10b", "the class is not the heading"
style = "".join(tree.find(f".//{ns}style").itertext())
assert "td.name,td.result{white-space:nowrap}" in style, style
rows = []
for tr in tree.iter(f"{ns}tr"):
    cells = tr.findall(f"{ns}td")
    if not cells:
        continue
    assert cells[0].get("class") == "name", cells[0].attrib  # kept on one line
    link = cells[0].find(f"{ns}a")
    rows.append((["".join(c.itertext()) for c in cells], link.get("href") if link is not None else None))
with open(table, newline="", encoding="utf-8") as f:
    lines = list(csv.DictReader(f))
readable = [l for l in lines if l["result"] in ("1", "0")]
broken = [l for l in lines if l["result"] == ""]

reports = {}
for path in glob.glob(os.path.join(folder, "*.json")):
    try:
        with open(path, encoding="utf-8") as f:
            reports[path] = json.load(f)
    except ValueError:
        pass
assert len(reports) == 5, sorted(reports)
def path(l, column="report"):
    return os.path.normpath(os.path.join(folder, l[column]))  # as named in the folder

assert sorted(path(l) for l in readable) == sorted(reports), readable
assert sorted(os.path.basename(l["report"]) for l in broken) == \
    ["abgeschnitten.json", "kaputt.json", "platz 3.html", "platz-10.html"], broken
assert all(l["error"] for l in broken), broken
items = ["".join(li.itertext()) for li in tree.iter(f"{ns}li")]
for l in broken:
    assert f'{l["report"]}: {l["error"]}' in items, (l, items)

assert len(rows) == len(readable), (rows, readable)
assert len(readable) + len(broken) == len(lines), lines
for (cells, href), l in zip(rows, readable):
    r = reports[path(l)]
    run = r["run"]
    assert (l["label"], l["host"], l["started"], l["program"]) == (run["label"], run["host"], run["started"], run["program"]), l
    assert (int(l["total"]), int(l["right"]), l["diagnosis"]) == (r["summary"]["total"], r["summary"]["right"], r["diagnosis"]["text"]), l
    assert l["result"] == ("1" if r["summary"]["wrong"] == 0 else "0"), l
    assert cells[0] == l["label"] and cells[1] == l["host"] and cells[3] == l["program"], (cells, l)
    shown = "richtig" if l["result"] == "1" else "falsch"
    assert cells[4] == f'{shown} {l["right"]}/{l["total"]}' and cells[5] == l["diagnosis"], (cells, l)
    # The faults given, as the report names them; in the CSV "@" is no formula.
    given = " ".join(run["faults"])
    assert cells[6] == given and l["faults"] == ("'" + given if given.startswith("@") else given), (cells, l)
    beside = path(l)[:-5] + ".html"
    if os.path.exists(beside):
        assert path(l, "html_report") == beside, l
        assert href is not None and not href.startswith("/") and ":" not in href, href  # relative
        assert os.path.samefile(os.path.join(os.path.dirname(page), unquote(href)), beside), (href, l)
    else:
        assert l["html_report"] == "" and href is None, (href, l)
labels = [l["label"] for l in readable]
assert labels[0] == "Platz 1" and labels[-1] == "Platz 10", labels
assert readable[-1]["faults"] == "'@aufgabe3.txt", readable[-1]
PY
fi

# The page in a real browser: a screenshot in which the colours of a wrong and a right
# bench's result show.
if ! command -v chromium >/dev/null; then
  echo "chromium fehlt: kein Bildschirmfoto der Klassenseite"
else
  sandbox=()
  [[ $(id -u) == 0 ]] && sandbox=(--no-sandbox)
  profile=$(mktemp -d -p "$tmp")
  # Its home too in the test's folder: chromium keeps crash reports and a dconf cache under
  # HOME whatever --user-data-dir says, and a package build's HOME is /nonexistent.
  HOME=$profile XDG_CONFIG_HOME=$profile/config XDG_CACHE_HOME=$profile/cache \
    timeout 120 chromium --headless --disable-gpu "${sandbox[@]}" --disable-background-networking \
      --disable-component-update --disable-sync --no-first-run --user-data-dir="$profile" \
      --hide-scrollbars --screenshot="$tmp/class-page.png" --window-size=900,500 \
      "file://$tmp/klasse.html" >"$tmp/out" 2>&1 || fail "chromium could not take the screenshot"
  python3 - "$tmp/class-page.png" <<'PY' || fail "the screenshot lacks the page's colours"
import struct, sys, zlib

# The PNG's pixels, as chromium writes it (8-bit RGB or RGBA, not interlaced).
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
pos, chunks = 8, {}
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + size])
    pos += 12 + size
width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
step = 3 if colour == 2 else 4
raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
stride = width * step
colours, prev = set(), bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - step] if x >= step else 0
        b, c = prev[x], prev[x - step] if x >= step else 0
        if kind == 1: line[x] = (line[x] + a) & 255
        elif kind == 2: line[x] = (line[x] + b) & 255
        elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    colours.update(bytes(line[x:x + 3]) for x in range(0, stride, step))
    prev = line
for name, rgb in (("wrong", b"\xf6\xc9\xc9"), ("right", b"\xcd\xec\xcd")):
    assert rgb in colours, f"no {name} bench's colour #{rgb.hex()} in the screenshot"
PY
  if [[ -n ${SUITE_DOCS:-} ]]; then
    cp "$tmp/class-page.png" "$SUITE_DOCS/class-page.png" || fail "cannot keep the screenshot in $SUITE_DOCS"
  fi
fi
echo "PASS --summary"
