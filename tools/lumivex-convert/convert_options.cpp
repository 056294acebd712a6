/*
 * Turns the command line's arguments into a TConvertOptions, or into one line of error text. A
 * single pass sorts each argument into a file, a plain flag or an option with a value; the checks
 * on which options go together wait until the pass is over, so the order of the arguments does not
 * matter to them. The helpers share the index i, which moves on when an option takes the next
 * argument as its value, and matched, which tells the caller whether the option was theirs. When
 * the result is false, options may be partly filled.
 */
#include "tools/lumivex-convert/convert_options.h"

#include <charconv>
#include <utility>

namespace {

// from_chars takes no leading space or plus sign, and stop == last refuses trailing text, so "80a"
// fails. An empty side or a number too large for int comes back as an error.
bool ParseSide(const char* first, const char* last, int& side) {
    auto [stop, error] = std::from_chars(first, last, side);
    return error == std::errc() && stop == last && side >= 1 && side <= MaxClientSide;
}

// "WxH" with both sides from 1 to MaxClientSide.
bool ParseClientSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // For "1024x768" x is 4: the width is read from characters 0 to 3, the height from character 5
    // on. In "10x20x30" the second 'x' falls in the height's part and makes it fail.
    const char* begin = text.data();
    return ParseSide(begin, begin + x, width) &&
           ParseSide(begin + x + 1, begin + text.size(), height);
}

// The value of an option given as "--name value" or "--name=value".
bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                 std::string& value, bool& matched) {
    const std::string& argument = arguments[i];
    // False is returned only for an option that matched but has no value; an argument that is not
    // this option gives true with matched false.
    matched = argument == name || argument.starts_with(name + "=");
    if (!matched) return true;
    // A match longer than the name holds the '=': in "--size=800x600" the name has 6 characters
    // and the value starts at 7. It may be empty, as in "--png=".
    if (argument.size() > name.size()) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) return false;
    // Taken even when it begins with '-'. Moving i here keeps the caller's loop from reading the
    // value as an argument of its own.
    value = arguments[++i];
    return true;
}

bool SetMode(TConvertOptions& options, TConvertMode mode, bool& modeGiven, std::string& error) {
    // Mode alone cannot show that a flag was given, since its default is itself a valid mode.
    if (modeGiven) {
        error = "--wmf and --play cannot go together";
        return false;
    }
    modeGiven = true;
    options.Mode = mode;
    return true;
}

// "-j N", "-jN", "--jobs N" or "--jobs=N".
bool ParseJobs(const std::vector<std::string>& arguments, std::size_t& i, TConvertOptions& options,
               bool& matched, std::string& error) {
    std::string value;
    const std::string& argument = arguments[i];
    // "-j4" gives "4". "--jobs" does not come here, as its second character is another '-'.
    if (argument.starts_with("-j") && argument.size() > 2) {
        matched = true;
        value = argument.substr(2);
    } else if (!OptionValue(arguments, i, argument == "-j" ? "-j" : "--jobs", value, matched)) {
        error = "-j needs a number of conversions to run at once";
        return false;
    }
    if (!matched) return true;
    const char* first = value.data();
    auto [stop, failed] = std::from_chars(first, first + value.size(), options.Jobs);
    if (failed == std::errc() && stop == first + value.size() && options.Jobs >= 1 &&
        options.Jobs <= MaxJobs)
        return true;
    error = "-j takes a number from 1 to " + std::to_string(MaxJobs) + ", not '" + value + "'";
    return false;
}

// Everything but the files and the flags that need no value.
bool ParseValueOption(const std::vector<std::string>& arguments, std::size_t& i,
                      TConvertOptions& options, bool& matched, std::string& error) {
    std::string value;
    if (!ParseJobs(arguments, i, options, matched, error)) return false;
    if (matched) return true;
    if (!OptionValue(arguments, i, "--size", value, matched)) {
        error = "--size needs a value, WxH";
        return false;
    }
    if (matched) {
        if (ParseClientSize(value, options.ClientWidth, options.ClientHeight)) return true;
        error = "--size takes WxH, each side from 1 to " + std::to_string(MaxClientSide) +
                ", not '" + value + "'";
        return false;
    }
    // An empty PngPath means no PNG, so an empty value is an error instead of silently saving
    // nothing.
    if (!OptionValue(arguments, i, "--png", value, matched) || (matched && value.empty())) {
        error = "--png needs a file name";
        return false;
    }
    if (matched) {
        options.PngPath = value;
        return true;
    }
    if (!OptionValue(arguments, i, "--svg", value, matched) || (matched && value.empty())) {
        error = "--svg needs a file name";
        return false;
    }
    // Last of the options with a value: matched still false here makes the caller report an
    // unknown option.
    if (matched) options.SvgPath = value;
    return true;
}

} // namespace

bool ParseConvertOptions(const std::vector<std::string>& arguments, TConvertOptions& options,
                         std::string& error) {
    bool modeGiven = false, filesOnly = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        bool matched = false;
        // An empty argument and a lone "-" count as files; after "--" everything does, so a file
        // name may begin with '-'.
        if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            filesOnly = true;
        } else if (a == "--help") {
            options.Help = true;
        } else if (a == "--version") {
            options.Version = true;
        } else if (a == "--overwrite") {
            options.Overwrite = true;
        } else if (a == "--fit") {
            options.Fit = true;
        } else if (a == "--world-file") {
            options.WorldFile = true;
        } else if (a == "--portable") {
            options.Portable = true;
        } else if (a == "--wmf" || a == "--play") {
            TConvertMode mode =
                a == "--wmf" ? TConvertMode::DxfToMetafile : TConvertMode::PlayMetafile;
            if (!SetMode(options, mode, modeGiven, error)) return false;
        } else if (!ParseValueOption(arguments, i, options, matched, error)) {
            return false;
        } else if (!matched) {
            error = "unknown option " + a;
            return false;
        }
    }
    // Neither needs a file, so the checks below are skipped. An argument refused in the loop has
    // already failed, even beside --help.
    if (options.Help || options.Version) return true;
    if (files.empty()) {
        error = "no file given";
        return false;
    }
    if (options.Mode == TConvertMode::PlayMetafile) {
        for (auto [given, name] :
             {std::pair{options.Overwrite, "--overwrite"}, std::pair{options.Fit, "--fit"},
              std::pair{options.WorldFile, "--world-file"},
              std::pair{!options.SvgPath.empty(), "--svg"}})
            if (given) {
                error = std::string(name) + " goes with a DXF file, not --play";
                return false;
            }
    }
    if (options.Portable && options.Mode != TConvertMode::DxfToMetafile) {
        error = "--portable goes with --wmf: it is the kind of metafile written";
        return false;
    }
    if (options.WorldFile && options.PngPath.empty()) {
        error = "--world-file needs --png: it describes the picture saved there";
        return false;
    }
    // Copied before files is moved from, which would leave nothing to read. The first element
    // exists, as an empty list was refused above.
    options.File = files[0];
    options.Files = std::move(files);
    return true;
}
