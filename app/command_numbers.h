// The menu's command numbers, as the "MENU" resource gives them.
#pragma once

#include "platform/win16.h"

constexpr UINT CmDrawDxf = 101;          // " DXF"
constexpr UINT CmPlayMetafile = 102;     // "MetaFile"
constexpr UINT CmDxfToMetafile = 103;    // "DXF ==> MetaFile"
constexpr UINT CmAbout = 104;            // "About..."
constexpr UINT CmQuit = 105;             // "Quit"
constexpr UINT CmClipboard = 106;        // "ClipBoard"
constexpr UINT CmFitToDrawing = 107;     // "Fit to Drawing", checked while on
constexpr UINT CmPortableMetafile = 108; // "Portable MetaFile", checked while on
constexpr UINT CmDxfToSvg = 109;         // "DXF ==> SVG"
