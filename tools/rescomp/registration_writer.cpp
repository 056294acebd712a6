/*
 * Prints parsed resources as the body of one C++ function: menus first, then dialogs, then icons,
 * each group in the order it was parsed. Each writer emits the statements that rebuild one
 * resource and then the call that registers it under its name. Texts pass through Literal and
 * styles and colours through Hex, so that the output compiles whatever characters the source texts
 * hold. All writers append to the same stream, and the indentation serves the reader only.
 */
#include "tools/rescomp/registration_writer.h"

#include <cstdio>
#include <sstream>

namespace rescomp {
namespace {

using namespace platform::user;

constexpr char FirstPrintable = ' ';
constexpr char LastPrintable = '~';
constexpr int IndicesPerLine = IconImage::Size;

// The names returned must match the enumerators of ControlKind, since they are pasted after
// "ControlKind::" in the output.
const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::LeftText:
        return "LeftText";
    case ControlKind::CentredText:
        return "CentredText";
    case ControlKind::Edit:
        return "Edit";
    case ControlKind::ListBox:
        return "ListBox";
    case ControlKind::PushButton:
        return "PushButton";
    case ControlKind::DefaultPushButton:
        return "DefaultPushButton";
    case ControlKind::Icon:
        return "Icon";
    }
    // Reached only by a value outside the cases above; it keeps the function returning a valid
    // name.
    return "LeftText";
}

// A C++ string literal; every byte outside printable ASCII as a three-digit octal escape, which
// cannot run into the characters after it.
std::string Literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // A bare quote would end the literal early, and a bare backslash would start an escape.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c >= FirstPrintable && c <= LastPrintable) {
            out += c;
        } else {
            // Room for the backslash, three digits and the closing null.
            char escape[5];
            // Going through unsigned char keeps a byte above 127 from turning into a huge number
            // where char is signed: 0xE9 becomes \351.
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(static_cast<unsigned char>(c)));
            out += escape;
        }
    }
    return out + "\"";
}

std::string Rect(const DialogRect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + "}";
}

// Padded to eight digits, so 0x80 comes out as 0x00000080u, 11 characters in all.
std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", unsigned(value));
    return text;
}

// Calls itself for the items of a popup, four spaces deeper at each level, so the nesting of the
// output follows that of the menu. An empty popup gives an empty pair of braces.
void WriteMenuItems(std::ostream& out, const std::vector<MenuItemTemplate>& items,
                    const std::string& indent) {
    for (const MenuItemTemplate& item : items) {
        if (!item.popup) {
            out << indent << "MenuCommand(" << Literal(item.text) << ", " << item.id << "),\n";
            continue;
        }
        out << indent << "MenuPopup(" << Literal(item.text) << ", {\n";
        WriteMenuItems(out, item.items, indent + "    ");
        out << indent << "}),\n";
    }
}

void WriteMenu(std::ostream& out, const std::string& name, const MenuTemplate& menu) {
    out << "    RegisterMenuResource(" << Literal(name) << ", MenuTemplate{{\n";
    WriteMenuItems(out, menu.items, "        ");
    out << "    }});\n";
}

// The braces around the output give each dialog a scope of its own, so that the variable d can be
// declared again for the next one.
void WriteDialog(std::ostream& out, const std::string& name, const DialogTemplate& dialog) {
    out << "    {\n"
        << "        DialogTemplate d;\n"
        << "        d.caption = " << Literal(dialog.caption) << ";\n"
        << "        d.style = " << Hex(dialog.style) << ";\n"
        << "        d.rect = " << Rect(dialog.rect) << ";\n"
        << "        d.fontName = " << Literal(dialog.fontName) << ";\n"
        << "        d.fontSize = " << dialog.fontSize << ";\n"
        << "        d.controls = {\n";
    for (const DialogControlTemplate& c : dialog.controls)
        out << "            {" << c.id << ", ControlKind::" << KindName(c.kind) << ", "
            << Literal(c.text) << ", " << Hex(c.style) << ", " << Rect(c.rect) << "},\n";
    out << "        };\n"
        << "        RegisterDialogResource(" << Literal(name) << ", std::move(d));\n"
        << "    }\n";
}

void WriteIcon(std::ostream& out, const std::string& name, const IconImage& icon) {
    out << "    {\n"
        << "        IconImage icon;\n"
        << "        icon.palette = {{";
    // The separator goes before each colour but the first, so none trails.
    for (std::size_t i = 0; i < icon.palette.size(); ++i)
        out << (i ? ", " : "") << Hex(icon.palette[i]);
    out << "}};\n"
        << "        icon.indices = {{\n";
    for (std::size_t i = 0; i < icon.indices.size(); ++i) {
        // With 32 indices a line, index 0 writes the indentation, index 31 the line break, and
        // index 32 begins the next line.
        if (i % IndicesPerLine == 0) out << "            ";
        // Cast to int because a byte-sized index would be printed as a character. The comma after
        // the last one is allowed in an initialiser list.
        out << int(icon.indices[i]) << ",";
        out << ((i + 1) % IndicesPerLine == 0 ? "\n" : " ");
    }
    out << "        }};\n"
        << "        RegisterIconResource(" << Literal(name) << ", icon);\n"
        << "    }\n";
}

} // namespace

std::string RegistrationSource(const TResourceFile& resources, std::string_view function,
                               std::string_view sourceName) {
    std::ostringstream out;
    // function is pasted in as it stands and has to be a valid C++ identifier; sourceName sits in
    // a line comment and must hold no line break.
    out << "// Made by rescomp from " << sourceName << "; edit that file, not this one.\n"
        << "#include \"platform/user/resources.h\"\n\n"
        << "#include <utility>\n\n"
        << "void " << function << "();\n\n"
        << "void " << function << "() {\n"
        << "    using namespace platform::user;\n";
    for (const auto& [name, menu] : resources.Menus)
        WriteMenu(out, name, menu);
    for (const auto& [name, dialog] : resources.Dialogs)
        WriteDialog(out, name, dialog);
    for (const auto& [name, icon] : resources.Icons)
        WriteIcon(out, name, icon);
    out << "}\n";
    return out.str();
}

} // namespace rescomp
