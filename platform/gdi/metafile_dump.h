// A metafile as text, one record a line, for tests and the wmfdump tool:
//
//   HEADER type=1 version=0x0300 words=40 objects=2 maxrecord=8
//   CREATEPENINDIRECT 0 style=0 width=1 colour=255,255,255
//   SELECTOBJECT 0
//   MOVETO 0 0
//   LINETO 640 400
//   POLYGON (0,0) (10,0) (10,10)
//   POLYPOLYGON (0,0) (10,0) (10,10) / (2,1) (8,1) (8,7)
//   DELETEOBJECT 1
//   EOF
//
// A placeable header comes first as "PLACEABLE left,top,right,bottom inch=N". A record that
// creates an object shows the index it takes ("-" when the table is full). Other records we know
// show their name and size ("SETBKMODE words=4"), unknown ones their number ("RECORD 0x0A32
// words=12"). A file we refuse, or a record that does not fit, ends the text with a line
// "ERROR <why>".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform::gdi {

// The whole text, header lines included; ok (when given) is false when an ERROR line was written.
std::string DumpMetafile(const char* path, bool* ok = nullptr);

// The same text written to out line by line as it is made, for files of any size; false when an
// ERROR line was written.
bool PrintMetafileDump(const char* path, std::FILE* out);

// What is wrong with the file as a metafile, as the ERROR line would say it ("too short for a
// header", "bad header size", a record that reaches past the end), or "no end record"; empty for
// a sound file. For the messages of programs that GetMetaFile refused a file.
std::string MetafileProblem(const char* path);

// The record lines alone, without the header lines: the trace of drawing calls that rendering
// tests compare.
std::vector<std::string> MetafileTrace(const char* path);

} // namespace platform::gdi
