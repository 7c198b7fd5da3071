#include "cli/settings.h"

bool quiet = true;

const std::string legalChars4Name =
    "abcdefghijklmnopqrtsuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
