// The costs of the three events a reconciliation counts.
#pragma once

struct EventCosts {
    int duplication = 2;
    int transfer = 3;
    int loss = 1;
};
