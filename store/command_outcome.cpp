/*
 * One process-wide value: the last outcome set replaces the one before, even a worse one.
 */
#include "store/command_outcome.h"

namespace {

TCommandOutcome programEnd = TCommandOutcome::Done;

} // namespace

TCommandOutcome ProgramEndOutcome() {
    return programEnd;
}

void SetProgramEndOutcome(TCommandOutcome outcome) {
    programEnd = outcome;
}
