// How many stored records block insertions may replay in one run (see TBlockExpansion).
#pragma once

#include <cstdint>

// The budget of a run on a file of fileBytes.
std::int64_t InsertBudget(std::uint64_t fileBytes);

// For tests that reach the budget without drawing half a billion records: the budget of every
// later run is base records, whatever the file's size; a negative base restores the program's.
void SetInsertBudgetForTests(std::int64_t base);
