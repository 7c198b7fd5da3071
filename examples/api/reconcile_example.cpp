// Reconciles one gene tree with a species tree through the library and
// prints the cost and the event of every gene node.
#include <iostream>

#include <dtlrec/reconcile.h>

int main()
{
    const char* const names[] = {"leaf", "speciation", "duplication", "transfer"};
    dtlrec::Settings settings;
    settings.transferCost = 2;
    settings.seed = 7;
    try {
        const std::vector<dtlrec::GeneTreeResult> results =
            dtlrec::reconcile("((a,b),(c,d));", {"(((a,b),c),(d,a));"}, settings);
        for (const dtlrec::GeneTreeResult& tree : results) {
            std::cout << "cost " << tree.cost << ": " << tree.duplications << " duplications, " << tree.transfers
                      << " transfers, " << tree.losses << " losses\n";
            for (const dtlrec::NodeEvent& node : tree.events) {
                std::cout << node.gene << '\t' << names[static_cast<int>(node.event)] << '\t' << node.species;
                if (node.event == dtlrec::Event::Transfer) std::cout << " -> " << node.recipient;
                std::cout << '\n';
            }
        }
    } catch (const dtlrec::Error& error) {
        std::cerr << "error: " << error.message << '\n';
        return 1;
    }
}
