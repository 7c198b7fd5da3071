# Writes a families run for the benchmark in README.md ("A families run"):
# species.nwk (500 species, dated), families.txt and trees/f0.nwk ... f9999.nwk,
# gene trees of 20 to 400 leaves as RAxML-NG-like files (unrooted, a root of
# three children, support values, exponent lengths, names "gF_I|SPECIES").
# Run it in an empty folder: python3 generate_families_run.py
import os
os.makedirs("trees", exist_ok=True)
import random
random.seed(7)
N = 500
# species tree: random coalescent joins with branch lengths
nodes = [("S%d" % i, 0.0) for i in range(N)]
heights = {}
items = [("S%d" % i, 0.0) for i in range(N)]
t = 0.0
while len(items) > 1:
    t += random.expovariate(len(items))
    i, j = random.sample(range(len(items)), 2)
    a, b = items[i], items[j]
    for k in sorted([i, j], reverse=True): items.pop(k)
    items.append(("(%s:%.6g,%s:%.6g)" % (a[0], t - a[1], b[0], t - b[1]), t))
open("species.nwk", "w").write(items[0][0] + ";\n")
species = ["S%d" % i for i in range(N)]
fam = open("families.txt", "w")
fam.write("[FAMILIES]\n")
for f in range(10000):
    n = random.randint(20, 400)
    k = random.randint(max(2, n // 4), n)
    pool = random.sample(species, min(k, N))
    leaves = ["g%d_%d|%s" % (f, i, random.choice(pool)) for i in range(n)]
    trees = [(l, "%.4g" % random.uniform(0.001, 0.5)) for l in leaves]
    while len(trees) > 3:
        i, j = random.sample(range(len(trees)), 2)
        a, b = trees[i], trees[j]
        for x in sorted([i, j], reverse=True): trees.pop(x)
        trees.append(("(%s:%s,%s:%s)%d" % (a[0], a[1], b[0], b[1], random.randint(0, 100)), "%.3e" % random.uniform(1e-5, 0.3)))
    text = "(" + ",".join("%s:%s" % t for t in trees) + ");\n"
    open("trees/f%d.nwk" % f, "w").write(text)
    fam.write("- fam%d\nstarting_gene_tree = trees/f%d.nwk\nsubst_model = LG+G\n" % (f, f))
