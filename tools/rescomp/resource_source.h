// The readable resource source: menus, dialog templates and icons, one statement a line.
//
//   // a comment runs to the end of its line
//   menu MENU
//     popup "Draw"
//       item " DXF" 101
//     end
//     item "About..." 104
//   end
//   dialog ABOUT
//     caption "About ..."
//     style WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME
//     rect 68 35 171 131                        (x y width height, dialog units)
//     font "System" 10
//     control 104 centred-text "Lumivex " 2 2 167 10
//     control 1 button "&OK" 65 114 42 12 WS_TABSTOP
//   end
//   icon ICONE
//     colour 1 255 0 0                          (palette index, red, green, blue)
//     row 0000000011111111...                   (32 rows of 32 palette indices in hex)
//   end
//
// Control kinds: text, centred-text, edit, list, button, default-button, icon. Texts are in
// double quotes, with \" and \\ inside. Names may be numbers written "#32512".
#pragma once

#include "platform/user/resources.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rescomp {

template <typename T>
using TNamed = std::vector<std::pair<std::string, T>>;

struct TResourceFile {
    TNamed<platform::user::MenuTemplate> Menus;
    TNamed<platform::user::DialogTemplate> Dialogs;
    TNamed<platform::user::IconImage> Icons;
};

// False with error "line N: what is wrong" when the text is not a valid resource source.
bool ParseResources(std::string_view text, TResourceFile& resources, std::string& error);

} // namespace rescomp
