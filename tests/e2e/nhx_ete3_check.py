"""Reads dtlrec's NHX trees with ete3 and checks every node's tags against
the events table: python3 nhx_ete3_check.py TREES.nhx EVENTS.tsv
Exits 0 when all agree; otherwise prints the first difference and exits 1."""
import csv
import sys

from ete3 import Tree


def main(nhx_path, events_path):
    with open(events_path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    events = {(row["tree"], row["node"]): row for row in rows}
    seen = 0
    with open(nhx_path) as f:
        for number, line in enumerate(f, start=1):
            tree = Tree(line.strip(), format=1)
            for node in tree.traverse("preorder"):
                label = node.name if node.is_leaf() else node.ND
                row = events[(str(number), label)]
                want = {
                    "S": row["species"],
                    "D": "Y" if row["kind"] == "duplication" else "N",
                    "H": "Y@%s@%s" % (row["species"], row["recipient"]) if row["kind"] == "transfer" else "N",
                }
                got = {tag: getattr(node, tag) for tag in want}
                if got != want:
                    print("tree %d node %s: %s, events say %s" % (number, label, got, want))
                    return 1
                if not node.is_root() and abs(float(node.B) - node.dist) > 1e-12:
                    print("tree %d node %s: B=%s, length %s" % (number, label, node.B, node.dist))
                    return 1
                seen += 1
    if seen != len(rows):
        print("%d nodes read, %d events" % (seen, len(rows)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
