// An output that keeps the run's context for the trees it is given.
#pragma once

#include "output/OutputWriter.h"

class ContextWriter : public OutputWriter {
public:
    explicit ContextWriter(const OutputContext& context) : context(context) {}

protected:
    OutputContext context;
};
