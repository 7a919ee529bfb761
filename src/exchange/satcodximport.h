#pragma once

#include "exchange/satcodxentry.h"

#include <vector>

namespace kestrow {

class Context;
class EditHistory;

// Brings SatcoDX entries into the set as new services, as one command on
// the history: its undo gives the set back as it was.
class SatcoDXImport
{
public:
    struct Options
    {
        // A service the set has already is replaced by the entry, and its
        // bouquet entries then stand for the new record; otherwise the entry
        // is left out.
        bool replace = false;
        // Each service also goes into the bouquet of its package, or of
        // "@SDX " and its satellite's name.
        bool bouquets = false;
        bool pids = false;
        // Asks the receiver to keep the imported values (flag 1).
        bool keepValues = false;
    };

    // Adds the entries, in the order given (the checked ones, as listed).
    // Returns how many services were added.
    static int process(
        const Context &context, EditHistory &history, const std::vector<SatcoDXEntry> &entries, const Options &options);
};

} // namespace kestrow
