// orlek-dat: builds the magazine's data file from the article texts and the five items, and
// reads one back for authors. See Usage() for the commands.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_directory.h"
#include "content/datafile_format.h"
#include "placeholders.h"
#include "texts.h"

namespace {

using content::content_directory;
using content::entry_names;
using datafile::Bytes;

constexpr std::size_t max_input = 64u << 20;  // nothing we read is anywhere near this
// Item data starts right behind the directory. This is also the smallest file size that "list" and
// "item" accept.
constexpr std::uint32_t items_offset =
    content::directory_offset + content::directory_entries * content::directory_entry_size;

// The first 30 bytes: the magazine skips them. Typing the file at a DOS prompt shows the
// signature line and stops at the end-of-file mark.
constexpr char signature[] = "ORLEK#2 DATA FILE v1";

const char usage[] =
    "usage:\n"
    "  orlek-dat build --texts DIR [--texts DIR...] [--item NAME=SOURCE...] [--placeholders]\n"
    "      -o OUT\n"
    "      Packs the 25 texts and the items into the data file OUT. Each text is read from\n"
    "      the first DIR that holds its save name. SOURCE is a file, or @SIZE for SIZE\n"
    "      generated pseudo-random bytes (e.g. --item fuckd.s3m=@65500). NAME is one of\n"
    "      fuckd.s3m galaxy.s3m spirit.gif chamber.gif scehne.gif; an item not given is\n"
    "      stored empty. Refuses (exit 1, nothing written) texts that are missing, too long\n"
    "      or too short in lines, and items that do not fit before the text block. With\n"
    "      --placeholders a missing text or item is a placeholder instead (see fixture-text\n"
    "      and fixture-item), and the ones used are listed on stdout.\n"
    "  orlek-dat check --texts DIR [--texts DIR...]\n"
    "      Prints every problem of the texts found, with file and line; missing texts are\n"
    "      listed as placeholders. Exit 1 when there is a problem.\n"
    "  orlek-dat list FILE              the directory and every text's by-line and lines\n"
    "  orlek-dat text FILE TEXT         text TEXT (1 to 25 or save name), plain, to stdout\n"
    "  orlek-dat item FILE ITEM         item ITEM (0 to 4 or name) to stdout\n"
    "  orlek-dat fixture-text TEXT -o OUT   a placeholder text that fits TEXT's row\n"
    "  orlek-dat fixture-item NAME -o OUT   a placeholder module or picture\n";

// Returns the exit code, so that a command can end with "return Refuse(...)". Build also calls it
// once per problem and ignores the result.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "orlek-dat: %s\n", why.c_str());
    return 1;
}

// Exit code 2 sets a wrong command line apart from a refused job, which gives 1.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "orlek-dat: %s\n%s", why.c_str(), usage);
    return 2;
}

// Reads a whole file; on failure returns nothing and sets `why`.
std::optional<Bytes> ReadFile(const std::string& path, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    Bytes data;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        data.insert(data.end(), chunk, chunk + n);
        // Stops at most one chunk past the limit, so an endless source cannot fill the memory; the
        // size test after the loop then refuses the data.
        if (data.size() > max_input) break;
    }
    bool failed = std::ferror(f);
    // Kept now, because fclose may change errno before the message is made.
    int err = errno;
    std::fclose(f);
    if (failed) {
        why = "cannot read " + path + ": " + std::strerror(err);
        return std::nullopt;
    }
    if (data.size() > max_input) {
        why = path + ": larger than " + std::to_string(max_input) + " bytes";
        return std::nullopt;
    }
    return data;
}

// mkstemp makes the file private; give it the mode a plain create would have.
bool PlainMode(const std::string& path) {
    // The mask can be read only by setting it, so the second call puts it back. A mask of 022
    // gives 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    return chmod(path.c_str(), 0666 & ~mask) == 0;
}

// Writes through a temporary file in the same directory and renames it, so that a failed run
// never leaves a half-written file under the real name.
std::string WriteFileAtomically(const std::string& path, const Bytes& data) {
    // mkstemp replaces the X's in place, so from here on temp holds the name of the file that was
    // really created.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
        // interrupted by a signal is tried again; another error leaves done short, which makes ok
        // false.
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += std::size_t(n);
    }
    int err = errno;
    bool ok = done == data.size();
    // Closing can report a write error too. It replaces err only when the writing itself went
    // well, so that the first cause is the one reported.
    if (close(fd) != 0 && ok) ok = false, err = errno;
    // The mode is set before the rename, so the file appears under its real name complete and with
    // its final permissions.
    if (ok && PlainMode(temp) && std::rename(temp.c_str(), path.c_str()) == 0) return "";
    // When ok still holds here, chmod or rename failed and errno is theirs; otherwise err already
    // has the cause. It has to be read before unlink, which may change errno.
    if (ok) err = errno;
    unlink(temp.c_str());
    return "cannot write " + path + ": " + std::strerror(err);
}

// Lowest byte first, whatever the host's byte order. The four bytes must already exist in `out`.
void PutLe32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t GetLe32(const Bytes& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(in[at + i]) << (8 * i);
    return v;
}

// Takes a save name or a number counted from 1 and gives the row counted from 0, so "1" is row 0.
// Numbers are compared as text, so "01" matches no number.
std::optional<int> TextIndex(std::string_view id) {
    for (std::size_t i = 0; i < content_directory.size(); ++i) {
        if (content_directory[i].saveName == id || std::to_string(i + 1) == id) return int(i);
    }
    return std::nullopt;
}

// Unlike texts, items are numbered from 0 for the user too, so "0" is slot 0.
std::optional<int> EntryIndex(std::string_view id) {
    for (std::size_t i = 0; i < entry_names.size(); ++i) {
        if (entry_names[i] == id || std::to_string(i) == id) return int(i);
    }
    return std::nullopt;
}

// Finds a text in the first directory that holds it.
std::optional<std::string> FindText(const std::vector<std::string>& dirs, std::string_view name) {
    for (const std::string& dir : dirs) {
        std::string path = dir + "/" + std::string(name);
        // Tests that the file exists, not that it can be read: an unreadable text in an earlier
        // directory is reported by ReadFile instead of being silently replaced by one from a later
        // directory.
        if (access(path.c_str(), F_OK) == 0) return path;
    }
    return std::nullopt;
}

// One result for all commands: ParseArgs does not know which command runs, so each command tests
// for the fields it needs. `rest` holds the words that are not options, in their order.
struct Args {
    std::vector<std::string> texts;
    std::vector<std::string> items;
    std::string out;
    std::vector<std::string> rest;
    bool placeholders = false;
};

// --texts and --item add up in the order given, which for --texts is the search order of FindText;
// with a repeated -o the last one counts. On a bad option it returns nothing and sets `why`.
std::optional<Args> ParseArgs(int argc, char** argv, int from, std::string& why) {
    Args args;
    for (int i = from; i < argc; ++i) {
        std::string_view a = argv[i];
        bool takes_value = a == "--texts" || a == "--item" || a == "-o";
        // Tested before the branches below step to the next word, so that ++i stays inside argv.
        if (takes_value && i + 1 >= argc) {
            why = std::string(a) + " needs a value";
            return std::nullopt;
        }
        if (a == "--texts")
            args.texts.push_back(argv[++i]);
        else if (a == "--item")
            args.items.push_back(argv[++i]);
        else if (a == "-o")
            args.out = argv[++i];
        else if (a == "--placeholders")
            args.placeholders = true;
        else if (a.starts_with("-") && a.size() > 1) {
            // A lone "-" does not get here; it is kept in `rest`.
            why = "unknown option " + std::string(a);
            return std::nullopt;
        } else
            args.rest.emplace_back(a);
    }
    return args;
}

// Reads "NAME=FILE" or "NAME=@SIZE" into its directory slot.
std::string LoadItem(const std::string& spec, std::vector<std::optional<Bytes>>& items) {
    // An empty result means success, otherwise it is the message. The split is at the first '=',
    // so the source itself may contain one.
    std::size_t eq = spec.find('=');
    if (eq == std::string::npos) return "--item " + spec + ": expected NAME=FILE or NAME=@SIZE";
    std::string name = spec.substr(0, eq), source = spec.substr(eq + 1);
    std::optional<int> slot;
    for (std::size_t i = 0; i < entry_names.size(); ++i)
        if (entry_names[i] == name) slot = int(i);
    if (!slot) return "--item " + spec + ": no directory entry is named " + name;
    // A second source for the same name is an error rather than an override.
    if (items[*slot]) return "--item " + spec + ": " + name + " given twice";
    if (source.starts_with("@")) {
        std::string digits = source.substr(1);
        // Nine digits at most keep stoul from overflowing, and the digit test rules out signs and
        // spaces.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return "--item " + spec + ": @SIZE needs a byte count below 10^9";
        }
        items[*slot] = datafile::GeneratedItem(name, std::stoul(digits));
        return "";
    }
    std::string why;
    // A failed read leaves the slot empty and the reason in `why`.
    items[*slot] = ReadFile(source, why);
    return items[*slot] ? "" : name + ": " + why;
}

// Runs in three stages: gather the items, gather the texts, then lay out the file. Problems of the
// first two stages are collected rather than returned at once, so one run shows the author all of
// them, and the layout starts only when there are none.
int Build(const Args& args) {
    if (args.texts.empty() || args.out.empty() || !args.rest.empty())
        return UsageError("build needs --texts DIR and -o OUT");
    std::vector<std::string> problems;

    std::vector<std::optional<Bytes>> items(entry_names.size());
    for (const std::string& spec : args.items) {
        std::string why = LoadItem(spec, items);
        if (!why.empty()) problems.push_back(why);
    }
    std::string stand_ins;
    auto stand_in = [&](std::string_view name) { stand_ins += " " + std::string(name); };
    for (std::size_t i = 0; i < items.size() && args.placeholders; ++i) {
        // An item whose --item failed is empty as well and gets a placeholder, but its problem is
        // already recorded, so no file comes of it.
        if (items[i]) continue;
        items[i] = datafile::PlaceholderItem(entry_names[i]);
        stand_in(entry_names[i]);
    }
    std::size_t item_bytes = 0;
    std::string sizes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t n = items[i] ? items[i]->size() : 0;
        item_bytes += n;
        if (n)
            sizes +=
                (sizes.empty() ? "" : ", ") + std::string(entry_names[i]) + " " + std::to_string(n);
    }
    // The items share one space and have no fixed places in it, so only their sum is limited. The
    // texts behind them do not move.
    std::size_t room = content::text_block_offset - items_offset;
    if (item_bytes > room) {
        problems.push_back("items: " + std::to_string(item_bytes) + " bytes (" + sizes +
                           "), only " + std::to_string(room) +
                           " fit between the directory and the text block at " +
                           std::to_string(content::text_block_offset));
    }

    // The texts are appended in the order of content_directory with nothing between them, while
    // TextBytes cuts them out again by each row's offset and length. A fitted text therefore has
    // to fill its row exactly, or all the texts after it shift.
    Bytes block;
    for (const content::ContentItem& row : content_directory) {
        std::optional<std::string> path = FindText(args.texts, row.saveName);
        if (!path && args.placeholders) {
            Bytes fitted;
            std::vector<std::string> unfit =
                datafile::FitText(row, datafile::PlaceholderText(row), fitted);
            problems.insert(problems.end(), unfit.begin(), unfit.end());
            block.insert(block.end(), fitted.begin(), fitted.end());
            stand_in(row.saveName);
            continue;
        }
        if (!path) {
            problems.push_back(std::string(row.saveName) + ": missing (looked in " +
                               args.texts.front() + (args.texts.size() > 1 ? " and others" : "") +
                               ")");
            continue;
        }
        std::string why;
        std::optional<Bytes> text = ReadFile(*path, why);
        if (!text) {
            problems.push_back(std::string(row.saveName) + ": " + why);
            continue;
        }
        Bytes fitted;
        std::vector<std::string> unfit = datafile::FitText(row, *text, fitted);
        problems.insert(problems.end(), unfit.begin(), unfit.end());
        // Leaving out a text that does not fit would shift the rest, but its problem already stops
        // the build below.
        if (unfit.empty()) block.insert(block.end(), fitted.begin(), fitted.end());
    }
    if (!problems.empty()) {
        for (const std::string& p : problems) Refuse(p);
        std::fprintf(stderr, "orlek-dat: %s not written\n", args.out.c_str());
        return 1;
    }

    // The file starts at its full size and filled with zeros, so short entry names end in a zero,
    // where ReadEntry stops, and the space between the last item and the texts is zero.
    Bytes file(content::data_file_min_size, 0);
    std::memset(file.data(), ' ', content::directory_offset);
    // The -1 leaves out the string's terminating zero; the spaces set before it fill the rest of
    // the line.
    std::memcpy(file.data(), signature, sizeof signature - 1);
    // Line end and end-of-file mark take the last three bytes before the directory.
    std::memcpy(&file[content::directory_offset - 3], "\r\n\x1a", 3);
    // Runs along the item data: before an item is copied it is the item's start, afterwards its
    // end.
    std::uint32_t at = items_offset;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::size_t entry = content::directory_offset + i * content::directory_entry_size;
        std::memcpy(&file[entry], entry_names[i].data(), entry_names[i].size());
        std::uint32_t n = items[i] ? std::uint32_t(items[i]->size()) : 0;
        // Skipped for an empty item, which may have no Bytes to point to. Its entry gets length 0
        // and the end of the item before it.
        if (n) std::memcpy(&file[at], items[i]->data(), n);
        at += n;
        PutLe32(file, entry + content::entry_name_size, n);
        // An entry holds the length and then the end, not the start. Items of 100 and 50 bytes get
        // the ends items_offset + 100 and items_offset + 150, and a reader finds the second start
        // as 150 - 50 = 100 behind items_offset.
        PutLe32(file, entry + content::entry_name_size + 4, at);
    }
    for (std::size_t i = 0; i < block.size(); ++i)
        file[content::text_block_offset + i] = content::Scramble(block[i]);
    std::string why = WriteFileAtomically(args.out, file);
    if (!why.empty()) return Refuse(why);
    if (!stand_ins.empty()) std::printf("orlek#2.dat: placeholders for%s\n", stand_ins.c_str());
    return 0;
}

// Findings are this command's output and go to stdout. A missing text is counted but is no
// problem, so unfinished work alone still gives exit code 0.
int Check(const Args& args) {
    if (args.texts.empty() || !args.rest.empty()) return UsageError("check needs --texts DIR");
    int problems = 0, missing = 0;
    for (const content::ContentItem& row : content_directory) {
        std::optional<std::string> path = FindText(args.texts, row.saveName);
        if (!path) {
            std::printf("%s: not written yet, a placeholder stands in\n",
                        std::string(row.saveName).c_str());
            ++missing;
            continue;
        }
        std::string why;
        std::optional<Bytes> text = ReadFile(*path, why);
        if (!text) {
            std::printf("%s: %s\n", std::string(row.saveName).c_str(), why.c_str());
            ++problems;
            continue;
        }
        for (const std::string& p : datafile::CheckText(row, *text)) {
            std::printf("%s\n", p.c_str());
            ++problems;
        }
    }
    // With 3 of 25 texts missing this says 22 checked. A text that exists but cannot be read
    // counts as checked and as a problem.
    std::printf("%d texts checked, %d placeholders, %d problems\n",
                int(content_directory.size()) - missing, missing, problems);
    return problems ? 1 : 0;
}

// A data file as read back: every field checked against the file's size before use.
struct DataFile {
    // Callers test `error` first: when it is not empty, `bytes` may be empty or too short for the
    // offsets used below.
    Bytes bytes;
    std::string error;
};

// Without need_texts the directory is enough, so "list" and "item" also work on a file cut off
// before its end.
DataFile OpenDataFile(const std::string& path, bool need_texts) {
    DataFile df;
    std::optional<Bytes> bytes = ReadFile(path, df.error);
    if (!bytes) return df;
    df.bytes = std::move(*bytes);
    std::size_t need = need_texts ? content::data_file_min_size : items_offset;
    if (df.bytes.size() < need) {
        df.error = path + ": " + std::to_string(df.bytes.size()) + " bytes, too short for " +
                   (need_texts ? "the text block" : "the directory") + " (" + std::to_string(need) +
                   ")";
    }
    return df;
}

struct Entry {
    std::string name;
    std::int32_t length;
    std::uint32_t end;
    std::string fault;  // why the entry cannot be extracted, or empty
};

// Needs a file that reaches at least items_offset, as OpenDataFile ensures. A bad entry is still
// returned, with `fault` set, so that List can show its numbers.
Entry ReadEntry(const Bytes& file, int n) {
    std::size_t at = content::directory_offset + n * content::directory_entry_size;
    Entry e;
    // A name that fills its whole field has no zero behind it, hence the second limit.
    for (int i = 0; i < content::entry_name_size && file[at + i]; ++i) {
        char c = char(file[at + i]);
        // Spaces, control codes and bytes above 126 become '?', so a damaged name cannot upset the
        // terminal or the columns.
        e.name += c > 32 && c < 127 ? c : '?';
    }
    e.length = std::int32_t(GetLe32(file, at + content::entry_name_size));
    e.end = GetLe32(file, at + content::entry_name_size + 4);
    // The sign is tested first, because the next test converts the length to unsigned. Length 100
    // with end 40 would start at -60 and is caught there.
    if (e.length < 0)
        e.fault = "negative length";
    else if (e.end < std::uint32_t(e.length))
        e.fault = "starts before the file";
    else if (e.end > file.size())
        e.fault = "ends past the file";
    return e;
}

// The by-line as a terminal shows it: escape sequences and control bytes left out.
std::string Printable(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = line[i];
        // Skips from the escape to the first letter, which ends the sequence; the outer loop then
        // steps over that letter. ESC [1;31mHi comes out as "Hi", and a sequence without a final
        // letter takes the rest of the line with it.
        if (c == 27 && i + 1 < line.size() && line[i + 1] == '[') {
            for (i += 2; i < line.size() && !std::isalpha((unsigned char)line[i]); ++i) {
            }
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else if (c >= 128) {
            out += '?';
        }
    }
    return out;
}

// Needs a file of at least data_file_min_size: Text asks OpenDataFile for that, and List tests the
// size itself before it calls.
Bytes TextBytes(const Bytes& file, const content::ContentItem& row) {
    Bytes text(file.begin() + content::text_block_offset + row.offset,
               file.begin() + content::text_block_offset + row.offset + row.length);
    for (auto& b : text) b = content::Scramble(b);
    return text;
}

int List(const Args& args) {
    if (args.rest.size() != 1) return UsageError("list needs FILE");
    // Opened without asking for the texts, so that the directory of a short file is still printed
    // before the refusal further down.
    DataFile df = OpenDataFile(args.rest[0], false);
    if (!df.error.empty()) return Refuse(df.error);
    std::printf("%s: %zu bytes\n\n%-5s %-12s %10s %10s %10s\n", args.rest[0].c_str(),
                df.bytes.size(), "entry", "name", "length", "start", "end");
    for (int i = 0; i < content::directory_entries; ++i) {
        Entry e = ReadEntry(df.bytes, i);
        // The start is computed in 64 bits, so a corrupt entry shows a negative start, such as 40
        // - 100 = -60, instead of a huge number.
        std::printf("%-5d %-12s %10d %10lld %10u%s%s\n", i, e.name.c_str(), e.length,
                    (long long)e.end - e.length, e.end,
                    e.fault.empty() ? "" : "  CORRUPT: ", e.fault.c_str());
    }
    if (df.bytes.size() < content::data_file_min_size)
        return Refuse(OpenDataFile(args.rest[0], true).error);
    // Lines: body lines found of the N the viewer shows ("!" when short). Used: bytes up to the
    // end of the last line that is not blank, the rest being padding.
    std::printf("\n%-4s %-13s %6s %6s %-8s %-34s %s\n", "text", "save name", "bytes", "used",
                "lines", "title", "by-line");
    for (std::size_t i = 0; i < content_directory.size(); ++i) {
        const content::ContentItem& row = content_directory[i];
        Bytes text = TextBytes(df.bytes, row);
        datafile::SplitText split = datafile::SplitLines(text);
        // The first line is the by-line and not part of the body, and one more is taken off when
        // the split is not complete: 40 lines give 39 or 38. The max keeps an empty text at 0.
        int body = std::max(int(split.lines.size()) - (split.complete ? 1 : 2), 0);
        // Lines beyond the row's count are not counted: a body of 39 in a row of 45 prints
        // "39/45!", one of 50 prints "45/45".
        int shown = std::min(body, int(row.lineCount));
        std::string lines = std::to_string(shown) + "/" + std::to_string(row.lineCount) +
                            (shown < row.lineCount ? "!" : "");
        std::size_t used = text.size();
        while (used > 0 && (text[used - 1] == ' ' || text[used - 1] == 13 || text[used - 1] == 10))
            --used;
        std::printf("%-4zu %-13s %6u %6zu %-8s %-34s %s\n", i + 1,
                    std::string(row.saveName).c_str(), row.length, used, lines.c_str(),
                    std::string(row.title).c_str(),
                    split.lines.empty() ? "" : Printable(split.lines[0]).c_str());
    }
    return 0;
}

// Writes the bytes unchanged and without a heading, so that stdout can be redirected into a file.
int WriteOut(const Bytes& data) {
    return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() ? 0
                                                                           : Refuse("write failed");
}

int Text(const Args& args) {
    if (args.rest.size() != 2) return UsageError("text needs FILE and TEXT");
    // The name is looked up before the file is opened, so a mistyped text is reported without
    // reading anything.
    std::optional<int> n = TextIndex(args.rest[1]);
    if (!n) return Refuse("no text " + args.rest[1] + " (1 to 25 or a save name)");
    DataFile df = OpenDataFile(args.rest[0], true);
    if (!df.error.empty()) return Refuse(df.error);
    return WriteOut(TextBytes(df.bytes, content_directory[*n]));
}

int Item(const Args& args) {
    if (args.rest.size() != 2) return UsageError("item needs FILE and ITEM");
    std::optional<int> n = EntryIndex(args.rest[1]);
    if (!n) return Refuse("no item " + args.rest[1] + " (0 to 4 or an entry name)");
    DataFile df = OpenDataFile(args.rest[0], false);
    if (!df.error.empty()) return Refuse(df.error);
    Entry e = ReadEntry(df.bytes, *n);
    // Has to come before the subtraction below, which relies on a length that is not negative and
    // on both ends lying inside the file. An empty item passes and writes nothing.
    if (!e.fault.empty()) return Refuse(args.rest[0] + ": entry " + args.rest[1] + ": " + e.fault);
    return WriteOut(Bytes(df.bytes.begin() + (e.end - e.length), df.bytes.begin() + e.end));
}

// Serves both fixture commands. The text is written plain, neither fitted nor scrambled, which is
// the form Build reads from a --texts directory.
int Fixture(const Args& args, bool text) {
    if (args.rest.size() != 1 || args.out.empty())
        return UsageError(text ? "fixture-text needs TEXT and -o OUT"
                               : "fixture-item needs NAME and -o OUT");
    Bytes data;
    if (text) {
        std::optional<int> n = TextIndex(args.rest[0]);
        if (!n) return Refuse("no text " + args.rest[0] + " (1 to 25 or a save name)");
        data = datafile::PlaceholderText(content_directory[*n]);
    } else {
        std::optional<int> n = EntryIndex(args.rest[0]);
        if (!n) return Refuse("no item " + args.rest[0] + " (0 to 4 or an entry name)");
        data = datafile::PlaceholderItem(entry_names[*n]);
    }
    std::string why = WriteFileAtomically(args.out, data);
    return why.empty() ? 0 : Refuse(why);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("no command");
    std::string_view command = argv[1];
    // Help that was asked for goes to stdout with exit code 0; after a mistake UsageError prints
    // the same text to stderr.
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(usage, stdout);
        return 0;
    }
    std::string why;
    // Starts at 2, behind the command. Options are read before the command is looked up, so an
    // unknown option is reported ahead of an unknown command.
    std::optional<Args> args = ParseArgs(argc, argv, 2, why);
    if (!args) return UsageError(why);
    if (command == "build") return Build(*args);
    if (command == "check") return Check(*args);
    if (command == "list") return List(*args);
    if (command == "text") return Text(*args);
    if (command == "item") return Item(*args);
    if (command == "fixture-text") return Fixture(*args, true);
    if (command == "fixture-item") return Fixture(*args, false);
    return UsageError("unknown command " + std::string(command));
}
