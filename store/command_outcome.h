// How a menu command ended, for a program that drives the commands and must tell the endings
// apart without reading the message boxes (lumivex-convert's exit status). The boxes still say
// the same to a person.
#pragma once

#include <algorithm>
#include <cstdint>

// In rising order of how badly the command went: of two reports in one command, the worse stays.
enum class TCommandOutcome : std::uint8_t {
    Done,
    InvalidStructure,     // "Invalid File Structure": what came before it is drawn
    Stopped,              // Esc or a close request stopped the run: what it drew stays
    NotOverwritten,       // "OverWrite ?" answered No: nothing is drawn
    NoFileChosen,         // the file dialog was cancelled
    CannotOpen,           // "Cannot open file"
    FileChanged,          // "File changed while it was read": its metafile is abandoned
    CannotCreateMetafile, // "Cannot create metafile": drawn, not recorded
    CannotWriteMetafile,  // "Cannot write metafile": drawn, not recorded
    UnreadableMetafile,   // the metafile to play is none (the program shows no message)
    MemoryOverflow,       // "Memory Overflow": the program has ended
};

inline void ReportOutcome(TCommandOutcome& outcome, TCommandOutcome now) {
    outcome = std::max(outcome, now);
}

// A command that ends the program from inside (a record store that cannot grow) leaves its
// outcome here, for an exit filter to read; Done until then. There is no window to carry it: the
// store does not know the window, and the process is ending anyway.
TCommandOutcome ProgramEndOutcome();
void SetProgramEndOutcome(TCommandOutcome outcome);
