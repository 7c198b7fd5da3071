#!/usr/bin/env python3
"""A mutation campaign on shard files: changes one shard's file of a small
run in many small ways (a digit, a huge number, random bytes, a line removed,
swapped or repeated) and merges again. A change must either be refused with
one ERROR line naming the folder, or leave every output as it was.

Each mutant is tried twice: as changed, and "resealed", with every checksum
made anew for the changed text, so that what the merge checks beyond the
checksums is tried too. Exits 1 when a change as made is accepted with
different outputs, or any mutant crashes the merge or is refused with
another message than one ERROR line naming the folder.

    python3 bench/shard_mutations.py --dtlrec build/dtlrec --mutants 400
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

SPECIES = "((((s1:1,s2:1):1,s3:2):1,(s4:2,s5:2):1):1,(((s6:1,s7:1):1,s8:2):1,(s9:2,s10:2):1):1);"
EXPLORE = ["--support", "/dev/null", "--median", "/dev/null", "--sample", "2", "--sample-file", "/dev/null"]
OUTPUTS = ["-o", "report.txt", "--events", "events.tsv", "--transfers", "transfers.tsv", "--species-counts",
           "counts.tsv", "--support", "support.tsv", "--median", "median.tsv", "--sample", "2", "--sample-file",
           "samples.tsv", "--family-table", "families.tsv"]


def gene_tree(rng, leaves):
    parts = ["s%d" % rng.randint(1, 10) for _ in range(leaves)]
    while len(parts) > 1:
        a = parts.pop(rng.randrange(len(parts)))
        b = parts.pop(rng.randrange(len(parts)))
        parts.append("(%s,%s)" % (a, b))
    return parts[0] + ";"


def fnv1a64(data):
    value = 14695981039346656037
    for byte in data:
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def reseal(data):
    """Every record's checksum and the file's, made anew."""
    out, record, whole = [], b"", b""
    for line in data.split(b"\n")[:-1] if data.endswith(b"\n") else data.split(b"\n"):
        if line.startswith(b"sum\t"):
            line = b"sum\t" + fnv1a64(record).encode()
            record = b""
        elif line.startswith(b"end\t"):
            line = line[:line.rfind(b"\t")] + b"\t" + fnv1a64(whole).encode()
        else:
            record += line + b"\n"
        if not line.startswith(b"end\t"):
            whole += line + b"\n"
        out.append(line)
    return b"\n".join(out) + b"\n"


def mutate(rng, data):
    lines = data.split(b"\n")[:-1]
    kind = rng.choice(["digit", "digit", "digit", "huge", "bytes", "remove", "swap", "repeat"])
    if kind in ("digit", "huge"):
        numbers = [m for m in re.finditer(rb"-?\d+(\.\d+)?", data)]
        m = rng.choice(numbers)
        if kind == "digit":
            at = rng.randrange(m.start(), m.end())
            while not chr(data[at]).isdigit():
                at = rng.randrange(m.start(), m.end())
            digit = rng.choice([d for d in b"0123456789" if d != data[at]])
            return kind, data[:at] + bytes([digit]) + data[at + 1:]
        huge = rng.choice([b"99999999999999999999", b"2147483648", b"-2147483649", b"9223372036854775808",
                           b"-1", b"1e308", b"18446744073709551616"])
        return kind, data[:m.start()] + huge + data[m.end():]
    if kind == "bytes":
        changed = bytearray(data)
        for _ in range(rng.randint(1, 4)):
            changed[rng.randrange(len(changed))] = rng.randrange(256)
        return kind, bytes(changed)
    i = rng.randrange(1, len(lines))
    if kind == "remove":
        del lines[i]
    elif kind == "swap":
        j = rng.randrange(1, len(lines))
        lines[i], lines[j] = lines[j], lines[i]
    else:
        lines.insert(i, lines[i])
    return kind, b"\n".join(lines) + b"\n"


def run(dtlrec, args, cwd):
    return subprocess.run([dtlrec] + args, cwd=cwd, capture_output=True)


def outputs(folder):
    names = [OUTPUTS[k + 1] for k in range(0, len(OUTPUTS), 2) if not OUTPUTS[k + 1].isdigit()]
    return {name: open(os.path.join(folder, name), "rb").read() for name in names}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dtlrec", default="build/dtlrec")
    parser.add_argument("--mutants", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    dtlrec = os.path.abspath(options.dtlrec)
    rng = random.Random(options.seed)
    work = tempfile.mkdtemp(prefix="shard_mutations_")
    trees = [SPECIES] + [("[&U]" if k % 2 else "") + gene_tree(rng, rng.randint(2, 16)) for k in range(10)]
    open(os.path.join(work, "input.txt"), "w").write("\n".join(trees) + "\n")
    common = ["-q", "--seed", "3", "-i", "input.txt"]
    for k in (1, 2):
        done = run(dtlrec, common + ["--shard", "%d/2" % k, "--shard-dir", "s%d" % k] + EXPLORE, work)
        assert done.returncode == 0, done.stderr
    reference = run(dtlrec, common + ["--merge", "s1,s2"] + OUTPUTS, work)
    assert reference.returncode == 0, reference.stderr
    expected = outputs(work)
    originals = {k: open(os.path.join(work, "s%d" % k, "shard.txt"), "rb").read() for k in (1, 2)}

    tally = {}
    accepted_different = []
    for n in range(options.mutants):
        k = rng.choice((1, 2))
        kind, data = mutate(rng, originals[k])
        for sealed in (False, True):
            text = reseal(data) if sealed else data
            if text == originals[k]:
                mode = "resealed" if sealed else "as changed"
                tally[(mode, "the same file, not run")] = tally.get((mode, "the same file, not run"), 0) + 1
                continue
            path = os.path.join(work, "s%d" % k, "shard.txt")
            open(path, "wb").write(text)
            for name in expected:
                if os.path.exists(os.path.join(work, name)):
                    os.remove(os.path.join(work, name))
            result = run(dtlrec, common + ["--merge", "s1,s2"] + OUTPUTS, work)
            err = result.stderr.decode(errors="replace")
            mode = "resealed" if sealed else "as changed"
            if result.returncode < 0:
                verdict = "crashed"
            elif result.returncode != 0:
                one_line = err.count("\n") == 1 and err.startswith("ERROR: shard folder s%d" % k)
                verdict = ("refused, naming the line" if ": line " in err else "refused") if one_line \
                    else "refused, other message"
            else:
                same = outputs(work) == expected and result.stdout == reference.stdout
                verdict = "accepted, same outputs" if same else "ACCEPTED, DIFFERENT OUTPUTS"
                if not same:
                    accepted_different.append((mode, kind, n))
            tally[(mode, verdict)] = tally.get((mode, verdict), 0) + 1
        open(os.path.join(work, "s%d" % k, "shard.txt"), "wb").write(originals[k])

    print("mutants: %d of one shard file each, every one tried as changed and resealed" % options.mutants)
    for (mode, verdict), count in sorted(tally.items()):
        print("  %-11s %-30s %5d" % (mode, verdict, count))
    for mode, kind, n in accepted_different[:20]:
        print("  accepted with different outputs: mutant %d (%s, %s)" % (n, kind, mode))
    # A resealed change that is itself a valid record of another result (a
    # number only a new reconciliation could check) is reported, not failed.
    bad = sum(count for (mode, verdict), count in tally.items()
              if verdict in ("crashed", "refused, other message") or
              (verdict == "ACCEPTED, DIFFERENT OUTPUTS" and mode == "as changed"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
