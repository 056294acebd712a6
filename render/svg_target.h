// The SVG target: the pixel calls of a drawing run (pen, move, line, polygon, as the window's DC
// gets them) written as an SVG picture of the client area, streamed to a temporary file beside
// its name and moved into place only when it is whole. Coordinates are the window's pixels: a
// stroke one pixel wide runs through the centres of the pixels the window paints, from half a
// pixel before its first to half a pixel after its last, so that a renderer at the window's size
// paints the same pixels for every line along an axis and pixels at most one away for others.
#pragma once

#include "platform/gdi/metafile_replacing_file.h"
#include "platform/win16.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TSvgTarget {
  public:
    TSvgTarget() = default;
    TSvgTarget(const TSvgTarget&) = delete;
    TSvgTarget& operator=(const TSvgTarget&) = delete;
    // Removes the temporary file unless the picture was committed.
    ~TSvgTarget() { Abandon(); }

    // Creates the temporary file beside path; false when it cannot be made.
    bool Open(const char* path);
    // Writes the picture into memory instead, as long as it takes at most limit bytes: the
    // clipboard's copy of the drawing. Past the limit it is dropped and the rest is not written.
    void OpenInMemory(std::size_t limit);
    // Whether Begin was called since it was opened.
    bool Started() const { return Begun; }
    // The start of the picture: its size, the view box of the client area, the black background.
    void Begin(int width, int height);

    // The window's calls. A line leaves out its end pixel, as the window's does; a polygon is
    // filled with the even-odd rule and outlined with the pen.
    void SelectPen(COLORREF colour);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polygon(const POINT* points, int count, COLORREF fill);

    // Ends the picture and moves it over its name; false, with the temporary file removed, when
    // it was never begun or some of it could not be written. In memory: false, with nothing
    // kept, when it was never begun or outgrew its limit.
    bool Commit();
    // The text of a picture committed in memory; empty otherwise.
    std::string TakeText() { return std::move(Text); }
    // Drops the picture: the temporary file is removed, an earlier file of the name stays.
    void Abandon();

  private:
    void EndChain();
    // The point half a pixel from pixel (x, y)'s centre along the major axis of a line running
    // (dx, dy), backwards or forwards: where a stroke must begin or end to cover the pixel.
    void PutEnd(int x, int y, long long dx, long long dy, double side);
    void OpenPath();
    void ClosePath();

    void Put(const char* text);
    void PutInt(long long v);
    void PutCentre(int v); // v + 1/2
    void PutFixed(double v);
    void PutColour(COLORREF c);
    void Flush();
    void WriteOut(const char* p, std::size_t n);

    bool Writing() const { return File || InMemory; }

    std::unique_ptr<platform::gdi::ReplacingFile> File;
    bool InMemory = false;
    std::string Text; // the picture in memory
    std::size_t Limit = 0;
    bool Begun = false;
    bool Failed = false;
    COLORREF Pen = 0;
    int X = 0, Y = 0; // the current position

    // The path element being written: the connected lines of one pen, a subpath each run of
    // them, until the element is long enough for readers that cap their attributes.
    bool PathOpen = false;
    COLORREF PathColour = 0;
    std::uint64_t PathStart = 0; // Written when it was opened
    // The run of connected lines in progress, its last line not yet written: its end is known
    // only when the next line comes or the run ends.
    bool ChainOpen = false;
    int FromX = 0, FromY = 0, ToX = 0, ToY = 0;

    static constexpr std::uint64_t LongestPath = 1 << 15; // bytes of one path element, about
    static constexpr std::size_t BufferSize = 1 << 16;
    static constexpr std::size_t LongestPiece = 64; // what one PutInt or PutFixed adds at most
    std::unique_ptr<char[]> Buffer;
    std::size_t Used = 0;
    std::uint64_t Written = 0; // bytes put so far
};
