#include "app/window_title.h"

std::string WindowTitle(std::string_view fileName, int percent) {
    std::string title(fileName);
    if (percent >= 0) {
        if (!title.empty()) title += ' ';
        title += std::to_string(percent) + '%';
    }
    if (!title.empty()) title += " - ";
    return title + ProgramTitle;
}

std::string_view FileNamePart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
