/*
 * Turns the command line into an Options record, or into a reason for not going on. ParseOptions
 * walks the arguments once, checking each value as it is stored, and tests rules that involve
 * several options after the walk, so those options may come in any order. Failure is a false
 * return with the reason in why, and o may by then be partly filled. ParseInt and SamePath serve
 * it with strict number reading and with file comparison.
 */
#include "viewer/options.h"

#include <sys/stat.h>

#include <charconv>
#include <iterator>

#include "viewer/binary_art.h"

namespace viewer {

// The option names, defaults and limits here are typed by hand, so a change to ParseOptions has to
// be repeated in this text.
const char* const usage_text =
    "usage: orlek-view [options] FILE...   (- reads standard input)\n"
    "Shows ANSI, AVATAR, PCBoard, BIN, XBIN, ArtWorx, iCE Draw and TundraDraw art as the\n"
    "scene's art tools drew it, with its ANSI music.\n"
    "  --kind ansi|avatar|pcboard|bin|xbin|adf|idf|tnd\n"
    "                           how to read the files (default: SAUCE, the file's header,\n"
    "                           then the extension)\n"
    "  --columns N              the width of a BIN (default: SAUCE, else 160), or of any art\n"
    "                           but XBIN and iCE Draw, whose headers give theirs\n"
    "  --baud N                 arrive at a modem's speed, N / 10 characters a second\n"
    "  --font vga|rom|burning|medieval|broadway   (default: SAUCE's font, else IBM VGA)\n"
    "  --ice                    bright backgrounds instead of blinking\n"
    "  --8dot, --9dot           letter width (default: SAUCE, then 9)\n"
    "  --scale N, --retina      N (2) pixels a dot in PNGs and GIFs\n"
    "  --info [--json]          print the SAUCE record and the picture's size\n"
    "  --terminal               show the art in this terminal even where there is a display\n"
    "  --version                print the version\n"
    "  --png OUT.png, --bin OUT.bin, --txt OUT.txt, --wav OUT.wav\n"
    "                           write the picture, its cells, its text or its music without\n"
    "                           a window (one FILE)\n"
    "  --gif OUT.gif            write the playback as an animated GIF (at --baud, default\n"
    "                           28800), in step with --wav\n"
    "  --png-dir DIR            one PNG for each FILE, named after it, into DIR\n"
    "Keys: PgUp PgDn Home End, the arrows and the mouse wheel scroll; Space next file,\n"
    "Backspace the one before (Left and Right too where the art is no wider than the\n"
    "window), Esc quits.\n";

namespace {

// Succeeds only if the whole string is one decimal number that fits an int: "80" passes, while "",
// "80x", "+80" and " 80" fail. A failed call may still have changed v, since "80x" stores 80
// before the end check rejects it.
bool ParseInt(const std::string& s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// The same name, or two names of one existing file.
bool SamePath(const std::string& a, const std::string& b) {
    // Equal names match even if no such file exists yet. Otherwise both must exist, and device and
    // inode together identify a file, so a link or a differently spelled path to it also counts as
    // the same.
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// Returns true once every argument and combination has been accepted. On false, why holds either
// an error message or the bare word "help" or "version", which the caller has to tell apart from
// errors.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& why) {
    bool files_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is standard input, so it counts as a file. The empty test must precede a[0]
        // in spirit as well as order: an empty argument is kept as a file name, not treated as an
        // option.
        if (files_only || a.empty() || a[0] != '-' || a == "-") {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            // From here on even "--png" is taken as a file name, which lets art whose name begins
            // with a dash be opened.
            files_only = true;
            continue;
        }
        // Takes the next argument and moves i onto it, so the loop's own ++i then steps past the
        // value. The value may begin with a dash: "--columns -5" reads "-5" and is turned down by
        // the range check, not as a missing value.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                why = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--kind") {
            if (!value(v)) return false;
            o.kind = KindNamed(v);
            if (!o.kind)
                return why = "--kind must be one of " + KindNames() + ", not '" + v + "'", false;
        } else if (a == "--columns") {
            if (!value(v)) return false;
            if (!ParseInt(v, o.columns) || o.columns < 1 || o.columns > max_art_columns)
                return why = "--columns must be a number from 1 to " +
                             std::to_string(max_art_columns) + ", not '" + v + "'",
                       false;
        } else if (a == "--baud") {
            if (!value(v)) return false;
            // At N / 10 characters a second, the lowest rate of 10 gives one character a second.
            if (!ParseInt(v, o.baud) || o.baud < 10 || o.baud > 10000000)
                return why = "--baud must be a number from 10 to 10000000, not '" + v + "'", false;
        } else if (a == "--font") {
            if (!value(v)) return false;
            if (v == "vga")
                o.font = FontName::art;
            else if (v == "rom")
                o.font = FontName::rom;
            else if (v == "burning")
                o.font = FontName::burning;
            else if (v == "medieval")
                o.font = FontName::medieval;
            else if (v == "broadway")
                o.font = FontName::broadway;
            else
                return why = "--font must be vga, rom, burning, medieval or broadway, not '" + v +
                             "'",
                       false;
        } else if (a == "--ice") {
            o.ice = true;
        } else if (a == "--8dot") {
            o.dots = 8;
        } else if (a == "--9dot") {
            o.dots = 9;
        } else if (a == "--info") {
            o.info = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--terminal") {
            o.terminal = true;
        } else if (a == "--retina") {
            // Shares its field with --scale, so the later one wins: "--retina --scale 3" leaves 3.
            o.scale = 2;
        } else if (a == "--scale") {
            if (!value(v)) return false;
            if (!ParseInt(v, o.scale) || o.scale < 1 || o.scale > max_scale)
                return why = "--scale must be a number from 1 to " + std::to_string(max_scale) +
                             ", not '" + v + "'",
                       false;
        } else if (a == "--png" || a == "--bin" || a == "--txt" || a == "--wav" || a == "--gif" ||
                   a == "--png-dir") {
            // The enclosing condition admits just these six names, so the last branch can only be
            // --png-dir. Binding a reference lets one value call fill whichever field was chosen.
            std::string& out = a == "--png"   ? o.png
                               : a == "--bin" ? o.bin
                               : a == "--txt" ? o.txt
                               : a == "--wav" ? o.wav
                               : a == "--gif" ? o.gif
                                              : o.png_dir;
            if (!value(out)) return false;
            // The checks after the loop read an empty string as "output not requested", so an
            // explicit empty name has to be refused here.
            if (out.empty()) return why = a + " needs a file name", false;
        } else if (a == "--help" || a == "-h") {
            // Returning at once means --help and --version need no FILE and leave later arguments
            // unread, though a bad argument before them is reported first.
            return why = "help", false;
        } else if (a == "--version") {
            return why = "version", false;
        } else {
            return why = "unknown option " + a, false;
        }
    }
    if (o.files.empty()) return why = "no file given", false;
    // True when any output that takes a single FILE was requested; --png-dir is left out because
    // it accepts many.
    const bool single =
        !o.png.empty() || !o.bin.empty() || !o.txt.empty() || !o.wav.empty() || !o.gif.empty();
    if (single && !o.png_dir.empty())
        return why = "--png-dir writes one PNG a FILE and goes with no other output", false;
    if (single && o.files.size() != 1)
        return why = "--png, --bin, --txt, --wav and --gif take exactly one FILE", false;
    if (o.json && !o.info) return why = "--json goes with --info", false;
    // One file given to two outputs would hold only the last one written.
    const std::string* outs[] = {&o.png, &o.bin, &o.txt, &o.wav, &o.gif};
    // Compares each pair once. Testing only the first name for emptiness is enough: an empty
    // second name differs from it, and stat fails on an empty path.
    for (std::size_t i = 0; i < std::size(outs); ++i)
        for (std::size_t j = i + 1; j < std::size(outs); ++j)
            if (!outs[i]->empty() && SamePath(*outs[i], *outs[j]))
                return why = "'" + *outs[i] + "' is given to two outputs", false;
    // Nor may an output take the place of the art it is made from.
    for (const std::string* out : outs)
        for (const std::string& f : o.files)
            if (!out->empty() && f != "-" && SamePath(*out, f))
                return why = "'" + *out + "' is the file read, not an output", false;
    // A baud of 0 means none was given, as --baud accepts nothing below 10. An explicit rate is
    // therefore kept for the GIF.
    if (o.baud == 0 && !o.gif.empty()) o.baud = gif_default_baud;
    return true;
}

}  // namespace viewer
