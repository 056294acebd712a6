// How far the program has read a file, seen from outside the code that reads it: the offset of
// the descriptor open on the file, as the kernel reports it. The drawing run reads its DXF through
// a plain descriptor, so another thread can follow it without any hook in the run.
#pragma once

#include <cstdint>
#include <string>

class TFileProgress {
  public:
    // path as given; it is compared with the targets of this process's open descriptors.
    explicit TFileProgress(const std::string& path);

    // The offset of the descriptor open on the file; false while none is.
    bool Offset(std::uint64_t& offset);

  private:
    bool StillOpenOnFile() const;
    bool FindDescriptor();

    std::string path_;
    int descriptor_ = -1;
};

// One frame of the progress bar, e.g.
//   "[##########..........]  50%   4.0 of 8.0 MB   96.1 MB/s"
// MB are millions of bytes; the rate is left out until some time has passed.
std::string ProgressFrame(std::uint64_t done, std::uint64_t total, double seconds);
