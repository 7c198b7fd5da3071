/*
 * Gives the program's global settings their storage and the values they hold until changed.
 */
#include "cli/settings.h"

int DCOST = 2;
int TCOST = 3;
int LCOST = 1;
int TYPE = 0;
int THRESHOLD = 10;
int ADD = 1;
bool quiet = true;
int THREADS = 1;
RecipientRule recipientRule = RecipientRule::Time;
std::optional<std::string> leafMapFile;
std::optional<char> leafSeparator;

const std::string version = "1.0";
