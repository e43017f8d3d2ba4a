# Plants one fault in a BLIF file: the function of a model's output is
# complemented where it is computed. The output's driver is followed back
# through .conn lines and buffer cells to a .names block, whose rows then
# give the other value (a block without rows gets the row of constant 1), or
# to a cell that has a complement (nand2 for and2, inv for buf1, $_NOR_ for $_OR_, ...),
# which takes its place. Outputs of registers are passed over. Prints the
# file with the fault, or nothing (exit 1) when no output has such a driver.
#   awk -f plant_fault.awk file.blif file.blif > faulted.blif

function constant_one(   row, k) {
  row = ""
  for (k = 0; k < nb_columns; k++) row = row "-"
  return nb_columns == 0 ? "1" : row " 1"
}

function complement_of(cell) {
  return (cell in complement) ? complement[cell] : ""
}

BEGIN {
  split("and2 nand2 or2 nor2 xor2 xnor2 inv buf1 zero one " \
        "$_AND_ $_NAND_ $_OR_ $_NOR_ $_XOR_ $_XNOR_ $_NOT_ $_BUF_ $_MUX_ $_NMUX_", pair, " ")
  for (k = 1; k in pair; k += 2) {
    complement[pair[k]] = pair[k + 1]
    complement[pair[k + 1]] = pair[k]
  }
  # !(A & !B) is B | !A: the complement of one takes the other's pins swapped.
  complement["$_ANDNOT_"] = "$_ORNOT_"; complement["$_ORNOT_"] = "$_ANDNOT_"
  swaps["$_ANDNOT_"] = swaps["$_ORNOT_"] = 1
  # The buffer of write_blif -buf, which has no complement, is followed.
  buffers["BUF"] = 1
}

# The first pass joins continued lines and learns, for each signal of each
# model, what drives it: the line of its .names block or cell, or the signal
# a .conn or buffer copies.
FNR == NR {
  line = $0
  sub(/#.*/, "", line)
  if (held != "") { line = held " " line; held = "" }
  if (line ~ /\\[ \t]*$/) { sub(/\\[ \t]*$/, "", line); held = line; next }
  n = split(line, w, /[ \t]+/)
  if (w[1] == "") { for (k = 1; k < n; k++) w[k] = w[k + 1]; n-- }
  if (n == 0) next
  if (w[1] == ".model") { model = w[2]; models[++nb_models] = model; next }
  if (w[1] == ".outputs") { for (k = 2; k <= n; k++) outputs[model, ++nb_outputs[model]] = w[k]; next }
  if (w[1] == ".names") { driver[model, w[n]] = "names " FNR; next }
  if (w[1] == ".conn") { driver[model, w[3]] = "copy " w[2]; next }
  if (w[1] == ".gate" || w[1] == ".subckt") {
    for (k = 3; k <= n; k++) {
      eq = index(w[k], "=")
      bound[substr(w[k], 1, eq - 1)] = substr(w[k], eq + 1)
    }
    if (w[2] in buffers) {
      driver[model, bound["Y"]] = "copy " bound["A"]
    } else if (complement_of(w[2]) != "") {
      out = ("Y" in bound) ? bound["Y"] : ""
      if (out != "") driver[model, out] = "cell " FNR
    }
    split("", bound)
    next
  }
  next
}

# Chooses the site before the second pass prints the file.
FNR == 1 && NR > 1 {
  for (m = 1; m <= nb_models && site == ""; m++)
    for (o = 1; o <= nb_outputs[models[m]] && site == ""; o++) {
      s = outputs[models[m], o]
      for (steps = 0; steps < 20 && ((models[m], s) in driver); steps++) {
        split(driver[models[m], s], d, " ")
        if (d[1] != "copy") { site = d[1]; site_line = d[2] + 0; break }
        s = d[2]
      }
    }
  if (site == "") exit 1
}

# The second pass prints the file with the fault.
FNR == site_line && site == "cell" {
  n = split($0, w, /[ \t]+/)
  if (w[1] == "") { for (k = 1; k < n; k++) w[k] = w[k + 1]; n-- }
  if (w[2] in swaps)
    for (k = 3; k <= n; k++) {
      if (w[k] ~ /^A=/) w[k] = "B=" substr(w[k], 3)
      else if (w[k] ~ /^B=/) w[k] = "A=" substr(w[k], 3)
    }
  w[2] = complement_of(w[2])
  text = w[1]
  for (k = 2; k <= n; k++) text = text " " w[k]
  print text
  next
}
FNR == site_line && site == "names" {
  print
  in_rows = 1
  nb_columns = split($0, w, /[ \t]+/) - 2
  rows = 0
  next
}
in_rows && $0 ~ /^[ \t]*[-01]/ {
  n = split($0, w, /[ \t]+/)
  if (w[1] == "") { for (k = 1; k < n; k++) w[k] = w[k + 1]; n-- }
  if (nb_columns == 0) print (w[1] == "1" ? "0" : "1")
  else print w[1] " " (w[2] == "0" ? "1" : "0")
  rows++
  next
}
in_rows {
  if (rows == 0) print constant_one()
  in_rows = 0
}
{ print }
END {
  if (in_rows && rows == 0) print constant_one()
}
