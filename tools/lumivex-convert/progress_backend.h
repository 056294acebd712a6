// The headless backend with the progress bar kept out of the message lines: each message box
// clears the bar before its line is written to standard error.
#pragma once

#include "tools/lumivex-convert/progress_bar.h"

// Installs it in front of the headless backend for the lifetime of this object.
class TProgressBackend {
  public:
    explicit TProgressBackend(TProgressBar& bar);
    ~TProgressBackend();
    TProgressBackend(const TProgressBackend&) = delete;
    TProgressBackend& operator=(const TProgressBackend&) = delete;
};
