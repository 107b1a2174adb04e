#include "viewer/options.h"

#include <charconv>

#include "viewer/binary_art.h"

namespace viewer {

const char* const usage_text =
    "usage: orlek-view [options] FILE...\n"
    "Shows ANSI, AVATAR, BIN, XBIN, ArtWorx, iCE Draw and TundraDraw art on the magazine's\n"
    "text screen, with its ANSI music.\n"
    "  --kind ansi|avatar|pcb|bin|xbin|adf|idf|tnd\n"
    "                           how to read the files (default: SAUCE, the file's header,\n"
    "                           then the extension)\n"
    "  --columns N              the width of a BIN (default: SAUCE, else 160), or of any art\n"
    "  --baud N                 arrive at a modem's speed, N / 10 characters a second\n"
    "  --font rom|burning|medieval|broadway\n"
    "  --ice                    bright backgrounds instead of blinking\n"
    "  --8dot, --9dot           letter width (default: SAUCE, then 9)\n"
    "  --info                   print the SAUCE record\n"
    "  --version                print the version\n"
    "  --png OUT.png, --bin OUT.bin, --txt OUT.txt, --wav OUT.wav\n"
    "                           write the whole picture, its cells, its text or its music\n"
    "                           without a window (one FILE)\n"
    "Keys: PgUp PgDn Home End and the arrows scroll; Space or Right next file, Left the one\n"
    "before, Esc quits.\n";

namespace {

bool ParseInt(const std::string& s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& why) {
    bool files_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (files_only || a.empty() || a[0] != '-' || a == "-") {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            files_only = true;
            continue;
        }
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
            if (!ParseInt(v, o.columns) || o.columns < 1 || o.columns > max_canvas_columns)
                return why = "--columns must be a number from 1 to " +
                             std::to_string(max_canvas_columns) + ", not '" + v + "'",
                       false;
        } else if (a == "--baud") {
            if (!value(v)) return false;
            if (!ParseInt(v, o.baud) || o.baud < 10 || o.baud > 10000000)
                return why = "--baud must be a number from 10 to 10000000, not '" + v + "'", false;
        } else if (a == "--font") {
            if (!value(v)) return false;
            if (v == "rom")
                o.font = FontName::rom;
            else if (v == "burning")
                o.font = FontName::burning;
            else if (v == "medieval")
                o.font = FontName::medieval;
            else if (v == "broadway")
                o.font = FontName::broadway;
            else
                return why = "--font must be rom, burning, medieval or broadway, not '" + v + "'",
                       false;
        } else if (a == "--ice") {
            o.ice = true;
        } else if (a == "--8dot") {
            o.dots = 8;
        } else if (a == "--9dot") {
            o.dots = 9;
        } else if (a == "--info") {
            o.info = true;
        } else if (a == "--png" || a == "--bin" || a == "--txt" || a == "--wav") {
            std::string& out = a == "--png"   ? o.png
                               : a == "--bin" ? o.bin
                               : a == "--txt" ? o.txt
                                              : o.wav;
            if (!value(out)) return false;
            if (out.empty()) return why = a + " needs a file name", false;
        } else if (a == "--help" || a == "-h") {
            return why = "help", false;
        } else if (a == "--version") {
            return why = "version", false;
        } else {
            return why = "unknown option " + a, false;
        }
    }
    if (o.files.empty()) return why = "no file given", false;
    if (o.WantsOutput() && o.files.size() != 1)
        return why = "--png, --bin, --txt and --wav take exactly one FILE", false;
    return true;
}

}  // namespace viewer
