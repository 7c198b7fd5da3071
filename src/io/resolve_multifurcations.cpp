/*
 * Splits large nodes by adding records at the end of the vector and changing parent indices;
 * existing records keep their positions.
 */
#include "io/resolve_multifurcations.h"

#include <cstddef>

void resolveMultifurcations(std::vector<ParsedTree::Node>& nodes, RandomSequence& random)
{
    const int n = static_cast<int>(nodes.size());
    // Children of every record in record order, as one flat array with the
    // start of each record's run (most records have two children or none).
    std::vector<int> start(n + 1, 0), children(n);
    // Counts are stored one place up, so the running sum turns them into run starts: child counts
    // 2, 0, 3 give 0, 2, 2, 5.
    for (int i = 0; i < n; ++i)
        if (nodes[i].parent != -1) ++start[nodes[i].parent + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<int> filled(start.begin(), start.end() - 1);
    for (int i = 0; i < n; ++i)
        if (nodes[i].parent != -1) children[filled[nodes[i].parent]++] = i;

    // n stays the old size, so added records, which have two children each, aren't visited.
    for (int i = 0; i < n; ++i) {
        if (start[i + 1] - start[i] < 3) continue;
        std::vector<int> list(children.begin() + start[i], children.begin() + start[i + 1]);
        while (list.size() >= 3) {
            const int k = static_cast<int>(nodes.size());
            nodes.push_back(ParsedTree::Node{i, "", 0, {}, true});
            for (int draw = 0; draw < 2; ++draw) {
                const long long r = random.next();
                const long long m = static_cast<long long>(list.size());
                // Scales the draw to a list position: r = 20000 with five left gives 100000 /
                // 32768 = 3. It stays in range while r is from 0 to 32767.
                const size_t p = static_cast<size_t>(r * m / 32768);
                nodes[list[p]].parent = k;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
            }
            list.push_back(k);
        }
    }
}
