/*
 * Turns pen, move, line and polygon calls into SVG text, for a file or for memory. The calls run
 * in order: Open or OpenInMemory, Begin, the drawing, Commit. LineTo holds each line back until
 * the next one shows whether the run goes on, and EndChain writes the one still held. Text passes
 * through Put and PutInt into Buffer, then Flush and WriteOut carry it to its destination. A
 * failed write sets Failed, which lasts until the next successful opening and makes Commit return
 * false.
 */
#include "render/svg_target.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The last pixel the window paints of the line from (x0, y0) to (x1, y1), which is not (x1, y1)
// itself: the step before the end of the walk along the major axis, the minor coordinate the
// nearest to the true line, a tie going to the smaller one.
void LastPixelOfLine(int x0, int y0, int x1, int y1, int& x, int& y) {
    // The two ends must differ, since da is a divisor below; LineTo drops lines of no length
    // before they get here.
    const long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long da = std::llabs(xMajor ? dx : dy), db = std::llabs(xMajor ? dy : dx);
    const int sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // The offset r counts away from the start, so a tie rounds down when the minor axis grows and
    // up when it shrinks. From (0, 0) to (2, 1), r = (2 + 2 - 1) / 4 = 0, giving (1, 0); to (2,
    // -1), r = (2 + 2) / 4 = 1, giving (1, -1).
    const long long tie = sb > 0 ? 1 : 0;
    const long long r = (2 * (da - 1) * db + da - tie) / (2 * da);
    const long long a = (xMajor ? x0 : y0) + sa * (da - 1), b = (xMajor ? y0 : x0) + sb * r;
    x = int(xMajor ? a : b);
    y = int(xMajor ? b : a);
}

} // namespace

bool TSvgTarget::Open(const char* path) {
    // Drops an unfinished picture first, so that File and InMemory are never both set.
    Abandon();
    File = platform::gdi::ReplacingFile::Create(path);
    if (!File) return false;
    Buffer = std::make_unique<char[]>(BufferSize);
    Used = 0;
    Written = 0;
    Begun = Failed = PathOpen = ChainOpen = false;
    Pen = 0;
    X = Y = 0;
    return true;
}

void TSvgTarget::OpenInMemory(std::size_t limit) {
    Abandon();
    InMemory = true;
    Limit = limit;
    Buffer = std::make_unique<char[]>(BufferSize);
    Used = 0;
    Written = 0;
    Begun = Failed = PathOpen = ChainOpen = false;
    Pen = 0;
    X = Y = 0;
}

void TSvgTarget::Begin(int width, int height) {
    if (!Writing() || Begun) return;
    Begun = true;
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    PutInt(width);
    Put("\" height=\"");
    PutInt(height);
    Put("\" viewBox=\"0 0 ");
    PutInt(width);
    Put(" ");
    PutInt(height);
    // Unsmoothed edges: the picture is the window's pixels, and a renderer at the window's size
    // then paints the pixels the window does, or their neighbours on sloped lines.
    Put("\" fill=\"none\" stroke-width=\"1\" fill-rule=\"evenodd\" "
        "shape-rendering=\"crispEdges\">\n<rect width=\"");
    PutInt(width);
    Put("\" height=\"");
    PutInt(height);
    Put("\" fill=\"#000000\"/>\n");
}

// Only notes the colour: LineTo compares it with PathColour, so a pen that draws nothing does not
// break up the path.
void TSvgTarget::SelectPen(COLORREF colour) {
    Pen = colour;
}

void TSvgTarget::MoveTo(int x, int y) {
    EndChain();
    X = x;
    Y = y;
}

void TSvgTarget::LineTo(int x, int y) {
    if (Failed) return;           // nothing more is kept
    if (x == X && y == Y) return; // paints nothing, moves nowhere
    if (PathOpen && PathColour != Pen) {
        EndChain();
        ClosePath();
    }
    if (!ChainOpen) {
        if (!PathOpen) OpenPath();
        Put("M");
        // Half a pixel back from the first centre: a lone line from (0, 0) to (10, 0) becomes M0
        // 0.5L10 0.5, its last pixel being 9.
        PutEnd(X, Y, (long long)x - X, (long long)y - Y, -1);
        ChainOpen = true;
    } else if (Written - PathStart < LongestPath) {
        // The line held back ends where the new one starts: its end pixel is painted.
        Put("L");
        PutCentre(ToX);
        Put(" ");
        PutCentre(ToY);
    } else {
        // Split at the joint, both halves covering its pixel.
        Put("L");
        PutEnd(ToX, ToY, (long long)ToX - FromX, (long long)ToY - FromY, 1);
        ClosePath();
        OpenPath();
        Put("M");
        PutEnd(X, Y, (long long)x - X, (long long)y - Y, -1);
    }
    // The new line is now the one held back, and EndChain needs both its ends to find its last
    // pixel.
    FromX = X;
    FromY = Y;
    ToX = X = x;
    ToY = Y = y;
}

void TSvgTarget::EndChain() {
    if (!ChainOpen) return;
    ChainOpen = false;
    int lastX, lastY;
    LastPixelOfLine(FromX, FromY, ToX, ToY, lastX, lastY);
    Put("L");
    PutEnd(lastX, lastY, (long long)ToX - FromX, (long long)ToY - FromY, 1);
    // The path otherwise stays open, and the next run of the same pen joins it as another subpath.
    if (Written - PathStart >= LongestPath) ClosePath();
}

void TSvgTarget::PutEnd(int x, int y, long long dx, long long dy, double side) {
    // Dividing by the longer side makes the shift exactly half a pixel on the major axis and in
    // proportion on the other: for (4, 2) forwards, 0.5 and 0.25.
    const double major = double(std::max(std::llabs(dx), std::llabs(dy)));
    PutFixed(x + 0.5 + side * 0.5 * double(dx) / major);
    Put(" ");
    PutFixed(y + 0.5 + side * 0.5 * double(dy) / major);
}

void TSvgTarget::OpenPath() {
    Put("<path stroke=\"");
    PutColour(Pen);
    Put("\" d=\"");
    PathOpen = true;
    PathColour = Pen;
    // Taken after the opening text, so only the path data counts towards LongestPath.
    PathStart = Written;
}

void TSvgTarget::ClosePath() {
    if (!PathOpen) return;
    Put("\"/>\n");
    PathOpen = false;
}

void TSvgTarget::Polygon(const POINT* points, int count, COLORREF fill) {
    if (Failed) return;
    // The open path has to end before another element starts, which also keeps the painting order.
    EndChain();
    ClosePath();
    if (!points || count < 1) return;
    Put("<polygon stroke=\"");
    PutColour(Pen);
    Put("\" fill=\"");
    PutColour(fill);
    Put("\" points=\"");
    for (int i = 0; i < count; ++i) {
        if (i > 0) Put(" ");
        PutCentre(points[i].x);
        Put(",");
        PutCentre(points[i].y);
    }
    Put("\"/>\n");
}

bool TSvgTarget::Commit() {
    if (InMemory) {
        bool whole = Begun;
        if (whole) {
            EndChain();
            ClosePath();
            Put("</svg>\n");
            // The last bytes may be what exceeds the limit, so Failed is read only after this.
            Flush();
            whole = !Failed;
        }
        InMemory = false;
        Buffer.reset();
        if (!whole) std::string().swap(Text);
        return whole;
    }
    if (!File) return false;
    bool whole = Begun;
    if (whole) {
        EndChain();
        ClosePath();
        Put("</svg>\n");
        Flush();
        int descriptor = File->ReleaseFd();
        // close comes first so that the descriptor is closed even after a failed write, and its
        // own error also keeps the file from being moved into place.
        whole = ::close(descriptor) == 0 && !Failed && File->Commit();
    }
    File.reset(); // removes the temporary file unless it was moved into place
    Buffer.reset();
    return whole;
}

void TSvgTarget::Abandon() {
    File.reset();
    Buffer.reset();
    InMemory = false;
    // Swapping with a fresh string gives the memory back, which clear() need not do.
    std::string().swap(Text);
}

void TSvgTarget::Put(const char* text) {
    if (!Writing()) return;
    std::size_t n = std::strlen(text);
    if (Used + n > BufferSize) Flush();
    Written += n;
    // A piece this long has already forced the flush above, so writing it directly keeps the
    // order.
    if (n > BufferSize) {
        WriteOut(text, n);
        return;
    }
    std::memcpy(Buffer.get() + Used, text, n);
    Used += n;
}

void TSvgTarget::PutInt(long long v) {
    if (!Writing()) return;
    // LongestPiece exceeds the 20 characters of the longest long long, so to_chars cannot run out
    // of room.
    if (Used + LongestPiece > BufferSize) Flush();
    char* end = std::to_chars(Buffer.get() + Used, Buffer.get() + BufferSize, v).ptr;
    Written += std::size_t(end - Buffer.get()) - Used;
    Used = std::size_t(end - Buffer.get());
}

void TSvgTarget::PutCentre(int v) {
    // v + 1/2 for a negative v is -(|v| - 1/2): -1 is at -0.5.
    if (v < 0) {
        Put("-");
        // Widened before negating, as the lowest int has no positive counterpart.
        PutInt(-(long long)v - 1);
    } else {
        PutInt(v);
    }
    Put(".5");
}

// Thousandths of a pixel, without trailing zeros: exact for the halves of pixel centres.
void TSvgTarget::PutFixed(double v) {
    long long thousandths = std::llround(v * 1000);
    if (thousandths < 0) {
        // The sign goes out by itself because the whole part may be 0: -0.25 becomes "-", "0",
        // ".25".
        Put("-");
        thousandths = -thousandths;
    }
    PutInt(thousandths / 1000);
    int fraction = int(thousandths % 1000);
    if (fraction == 0) return;
    char digits[5] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                      char('0' + fraction % 10), 0};
    // Stops at a nonzero digit at the latest, as fraction is not 0 here.
    for (int i = 3; digits[i] == '0'; --i)
        digits[i] = 0;
    Put(digits);
}

void TSvgTarget::PutColour(COLORREF c) {
    static const char digits[] = "0123456789abcdef";
    // The remaining elements start as zero, and the last one stays so to end the string.
    char text[8] = {'#'};
    const BYTE channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = digits[channels[i] >> 4];
        text[2 + 2 * i] = digits[channels[i] & 15];
    }
    Put(text);
}

void TSvgTarget::Flush() {
    if (!Writing()) return;
    WriteOut(Buffer.get(), Used);
    // Emptied even after a failure, so later pieces still fit in the buffer.
    Used = 0;
}

void TSvgTarget::WriteOut(const char* p, std::size_t n) {
    if (InMemory && !Failed) {
        // Text never grows past Limit, so the subtraction cannot wrap; exactly Limit bytes still
        // fit.
        if (n > Limit - Text.size()) {
            Failed = true;
            std::string().swap(Text);
            return;
        }
        Text.append(p, n);
        return;
    }
    // A failed picture in memory also comes here, where Failed keeps the loop from touching the
    // null File.
    while (n > 0 && !Failed) {
        ssize_t written = ::write(File->fd(), p, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Failed = true;
            return;
        }
        // write may take only part of the bytes, so the loop goes on with the rest.
        p += written;
        n -= std::size_t(written);
    }
}
