// The command line of lumivex-convert.
#pragma once

#include <string>
#include <vector>

enum class TConvertMode {
    DrawDxf,       // " DXF"
    DxfToMetafile, // "DXF ==> MetaFile"
    PlayMetafile,  // "MetaFile"
};

constexpr int DefaultClientWidth = 1024;
constexpr int DefaultClientHeight = 768;
constexpr int MaxClientSide = 8192; // the largest bitmap the platform makes is 8192 x 8192
constexpr int MaxJobs = 256;

struct TConvertOptions {
    TConvertMode Mode = TConvertMode::DrawDxf;
    int ClientWidth = DefaultClientWidth;
    int ClientHeight = DefaultClientHeight;
    std::string PngPath; // empty: no PNG
    std::string SvgPath; // empty: no SVG
    bool Overwrite = false;
    bool Fit = false;               // the view fitted to the drawing, whatever its header says
    bool WorldFile = false;         // OUT.pgw beside the PNG
    bool Portable = false;          // --wmf writes a portable metafile
    std::string File;               // the file of one conversion
    std::vector<std::string> Files; // every file given, each converted as if alone
    int Jobs = 1;                   // conversions run at once
    bool Help = false;
    bool Version = false;
};

// The arguments after the program's name. False with error set when they make no command.
bool ParseConvertOptions(const std::vector<std::string>& arguments, TConvertOptions& options,
                         std::string& error);
