/*
 * Splits the count by division and remainder, then appends units from the largest down: 3605 gives
 * "1h 0m 5s", the zero minutes kept.
 */
#include "base/elapsed_text.h"

std::string elapsedText(unsigned long seconds)
{
    const unsigned long days = seconds / 86400, hours = seconds % 86400 / 3600;
    const unsigned long minutes = seconds % 3600 / 60;
    std::string text;
    if (days > 0) text += std::to_string(days) + "d ";
    if (days > 0 || hours > 0) text += std::to_string(hours) + "h ";
    if (days > 0 || hours > 0 || minutes > 0) text += std::to_string(minutes) + "m ";
    return text + std::to_string(seconds % 60) + "s";
}
