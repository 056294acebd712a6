// What the person chose in the menu and finds again at the next start: a small text file of
// "name=value" lines in the XDG config folder. Only the desktop program keeps it; the converter
// is told everything on its command line.
#pragma once

#include <filesystem>

struct TSettings {
    bool FitToDrawing = false;     // "fit-to-drawing=1"
    bool PortableMetafile = false; // "portable-metafile=1"
};

// $XDG_CONFIG_HOME/lumivex/settings, or ~/.config/lumivex/settings when XDG_CONFIG_HOME is unset
// or not an absolute path (~ is $HOME when absolute, else the passwd entry's home); empty when
// no home is known either.
std::filesystem::path SettingsFilePath();

// The settings the file holds. A missing, unreadable or malformed file gives the defaults, and so
// does a line the program does not understand: a blank or "#" line is skipped, a line of another
// name is left for whoever wrote it, but a line without "=" or a value other than 0 or 1 spoils
// the whole file.
TSettings ReadSettings(const std::filesystem::path& file);

// Replaces the file whole (through a new file beside it, renamed over it; a symbolic link is
// followed, so that it stays a link), making its folders as needed. False when that could not
// be done, the file then as it was.
bool WriteSettings(const std::filesystem::path& file, const TSettings& settings);
