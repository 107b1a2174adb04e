/*
 * Starts the program under test as child processes in numbered directories of a sandbox and turns
 * what they leave behind into values a test can compare. A run is laid out on disk first, then
 * forked with its own argument list and environment, then waited for, and only after that are its
 * output files and directory listings read into an Outcome. Process handling is plain POSIX: a
 * child is a process id plus, for terminal runs, the master side of a pseudo-terminal. The
 * remaining functions work on files or text alone and decode screen shots, PNG and WAV headers and
 * ANSI colour sequences.
 */
#include "support/e2e.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

const fs::path binary = fs::path(ORLEK_BINARY_DIR) / "orlek2";
const fs::path data_file = fs::path(ORLEK_BINARY_DIR) / "orlek#2.dat";
// A run that spins without machine time passing would never reach its own 60 s limit.
constexpr rlim_t cpu_limit_s = 120;

// A failed open also sets the stream's fail state, so the one check after the write reports an
// unwritable path too.
void WriteAll(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The test's own environment without any ORLEK_ variable, then the run's.
std::vector<std::string> Environment(const RunSpec& spec, const fs::path& script,
                                     const fs::path& shots, const fs::path& audio,
                                     const fs::path& tmpdir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ORLEK_", 6) != 0 && std::strncmp(*e, "NO_COLOR=", 9) != 0)
            env.emplace_back(*e);
    std::vector<std::pair<std::string, std::string>> own = {{"ORLEK_FRONTEND", "headless"},
                                                            {"ORLEK_SCRIPT", script.string()},
                                                            {"ORLEK_SHOTS", shots.string()},
                                                            {"ORLEK_CLOCK", spec.clock},
                                                            {"TMPDIR", tmpdir.string()}};
    if (spec.audio) own.emplace_back("ORLEK_AUDIO", audio.string());
    // Plain pairs rather than structured bindings: clang 14 cannot capture a binding.
    for (const auto& variable : own) {
        // A default gives way to a case's value of the same name: with ORLEK_CLOCK in spec.env,
        // spec.clock is not passed on.
        bool replaced = std::any_of(spec.env.begin(), spec.env.end(),
                                    [&](const auto& e) { return e.first == variable.first; });
        if (!replaced) env.push_back(variable.first + "=" + variable.second);
    }
    for (const auto& variable : spec.env) {
        // NO_COLOR and the like must count only when a case sets them.
        const std::string prefix = variable.first + "=";
        // Removes inherited entries of this name before adding the case's. The "=" in the prefix
        // keeps longer names that merely start alike, and if spec.env names a variable twice, the
        // later value stays.
        std::erase_if(env, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        env.push_back(prefix + variable.second);
    }
    return env;
}

// Builds the null-terminated array that execve takes. The pointers lead into the given strings, so
// the vector must outlive the result and must not be changed meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads what the child writes on the terminal until its last descriptor of it closes.
std::string Drain(int master) {
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0)
            text.append(buf, std::size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO: the child and everything it started have closed the terminal
    }
    return text;
}

// Handle of one started process. Nothing is released on destruction, so each Child needs one call
// of Finish to reap the process and close the master.
struct Child {
    pid_t pid = -1;
    int master = -1;  // the pseudo-terminal, when stdout is one
    fs::path out;
};

// Starts argv in `dir`; stdout goes to `out`, through a pseudo-terminal when `terminal`.
Child Start(const fs::path& dir, std::vector<std::string> argv, std::vector<std::string> env,
            const fs::path& out, const fs::path& err, bool terminal) {
    // Both arrays are built before the fork because allocating memory in the child before exec is
    // not async-signal-safe.
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    int master = -1, slave = -1;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw);  // bytes as written: no CR before each LF
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
            throw std::runtime_error("openpty failed");
    }
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        rlimit cpu{cpu_limit_s, cpu_limit_s};
        // The limit survives execve and counts processor time, not time spent waiting, so a slow
        // but idle run is not cut off by it.
        setrlimit(RLIMIT_CPU, &cpu);
        int o = terminal ? slave : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        // The change of directory comes after the opens, so relative `out` and `err` paths are
        // resolved against the parent's directory. A failure up to here or in execve shows up in
        // the test as exit code 127.
        if (o < 0 || e < 0 || null < 0 || chdir(dir.c_str()) != 0) _exit(127);
        if (master >= 0) close(master);
        dup2(null, 0);
        dup2(o, 1);
        dup2(e, 2);
        // Descriptor 1 now refers to the output as well. If `o` already was 1, closing it would
        // close stdout itself.
        if (o != 1) close(o);
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // The parent must give up its copy of the slave side: while it stays open the terminal never
    // counts as closed, and Drain would block after the child has ended.
    if (terminal) close(slave);
    return {pid, master, out};
}

// Waits for a started child; its exit status, or 128 + the signal that ended it.
int Finish(Child& child) {
    // Draining comes before waitpid, since a child that fills the terminal's buffer blocks until
    // somebody reads; waiting first could hang both sides.
    if (child.master >= 0) {
        WriteAll(child.out, Drain(child.master));
        close(child.master);
        child.master = -1;
    }
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a run ended by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes the lists comparable in tests.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// An unreadable file and an empty one give the same empty string, so callers that must tell them
// apart check for existence first, as ReadShot does.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::string bytes = ReadAll(file);
    return {bytes.begin(), bytes.end()};
}

fs::path Sandbox::Directory(std::string_view name) {
    fs::path dir = root_ / name;
    fs::create_directories(dir);
    return dir;
}

namespace {

// Fills `dir` with the data file and the files and links the RunSpec names; returns their names.
std::vector<std::string> Furnish(const fs::path& dir, const RunSpec& spec) {
    // Collects the names that the callers later subtract from the directory listing. A given file
    // that the run rewrites under the same name is therefore not reported as a leftover.
    std::vector<std::string> given;
    if (spec.data_file) {
        fs::create_symlink(data_file, dir / data_file.filename());
        given.push_back(data_file.filename().string());
    }
    for (const auto& [name, bytes] : spec.files) {
        WriteAll(dir / name, bytes);
        given.push_back(name);
    }
    for (const auto& [name, target] : spec.links) {
        // The target is stored as written and need not exist, so a case can supply a dangling
        // link.
        fs::create_symlink(target, dir / name);
        given.push_back(name);
    }
    return given;
}

}  // namespace

std::vector<Outcome> Sandbox::RunTogether(const RunSpec& spec, int count) {
    // The counter advances once for the shared directory and once per process: two runs in a new
    // sandbox use run1/cwd, run2 and run3. spec.prepare is not called here and spec.terminal has
    // no effect.
    fs::path cwd = root_ / ("run" + std::to_string(++runs_)) / "cwd";
    fs::create_directories(cwd);
    std::vector<std::string> given = Furnish(cwd, spec);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(count));
    std::vector<Child> children;
    std::vector<fs::path> bases, tmpdirs;
    for (Outcome& o : outcomes) {
        fs::path base = root_ / ("run" + std::to_string(++runs_));
        o.dir = cwd;
        o.shots = base / "shots";
        fs::path tmpdir = base / "tmp";
        fs::create_directories(o.shots);
        fs::create_directories(tmpdir);
        fs::path script = base / "script.txt";
        WriteAll(script, spec.script);
        if (spec.audio) o.audio = base / "audio.wav";
        std::vector<std::string> argv = spec.program;
        if (argv.empty()) argv.push_back(binary.string());
        argv.insert(argv.end(), spec.args.begin(), spec.args.end());
        children.push_back(Start(cwd, argv, Environment(spec, script, o.shots, o.audio, tmpdir),
                                 base / "out", base / "err", false));
        bases.push_back(base);
        tmpdirs.push_back(tmpdir);
    }
    // Waiting starts only after the loop above has launched every process; calling Finish in that
    // loop would run them one after another.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Outcome& o = outcomes[i];
        o.exit_code = Finish(children[i]);
        o.out = ReadAll(bases[i] / "out");
        o.err = ReadAll(bases[i] / "err");
        o.temporary_leftovers = Names(tmpdirs[i]);
    }
    // The directory is shared, so files in it cannot be assigned to one process. It is listed
    // after all have ended, and each outcome gets the same leftovers.
    for (Outcome& o : outcomes)
        for (const std::string& name : Names(cwd))
            if (std::find(given.begin(), given.end(), name) == given.end())
                o.leftovers.push_back(name);
    return outcomes;
}

Outcome Sandbox::Run(const RunSpec& spec) {
    fs::path base = root_ / ("run" + std::to_string(++runs_));
    Outcome o;
    o.dir = base / "cwd";
    o.shots = base / "shots";
    fs::path tmpdir = base / "tmp";
    fs::create_directories(o.dir);
    fs::create_directories(o.shots);
    fs::create_directories(tmpdir);
    fs::path script = base / "script.txt";
    // The script lies beside the working directory, not in it, so it does not appear among the
    // leftovers.
    WriteAll(script, spec.script);
    if (spec.audio) o.audio = base / "audio.wav";
    // Must precede Furnish: a file system mounted over the directory afterwards would hide the
    // files and links placed there.
    if (spec.prepare) spec.prepare(o.dir, o.shots);
    std::vector<std::string> given = Furnish(o.dir, spec);

    std::vector<std::string> argv = spec.program;
    if (argv.empty()) {
        // The program also looks beside its executable: a run without the data file runs a
        // copy of the binary that stands alone.
        fs::path program = binary;
        if (!spec.data_file) {
            // The copy goes into the run's base directory, which has no data file and is not
            // searched for leftovers.
            program = base / binary.filename();
            fs::copy_file(binary, program);
        }
        argv.push_back(program.string());
    }
    argv.insert(argv.end(), spec.args.begin(), spec.args.end());
    Child child = Start(o.dir, argv, Environment(spec, script, o.shots, o.audio, tmpdir),
                        base / "out", base / "err", spec.terminal);
    // In a terminal run the "out" file is written by Finish, so it can be read only afterwards.
    o.exit_code = Finish(child);
    o.out = ReadAll(base / "out");
    o.err = ReadAll(base / "err");
    for (const std::string& name : Names(o.dir))
        if (std::find(given.begin(), given.end(), name) == given.end()) o.leftovers.push_back(name);
    o.temporary_leftovers = Names(tmpdir);
    return o;
}

std::optional<Shot> ReadShot(const Outcome& run, std::string_view name) {
    fs::path screen = run.shots / (std::string(name) + ".screen");
    fs::path txt = run.shots / (std::string(name) + ".txt");
    if (!fs::exists(screen)) return std::nullopt;
    std::string bytes = ReadAll(screen);
    Shot shot;
    // The file must be exactly the text memory followed by the 768 DAC bytes; a shorter or longer
    // one counts as no shot.
    if (bytes.size() != shot.text.size() + shot.dac.size()) return std::nullopt;
    std::memcpy(shot.text.data(), bytes.data(), shot.text.size());
    std::memcpy(shot.dac.data(), bytes.data() + shot.text.size(), shot.dac.size());
    // A graphics screen has no text rows.
    if (fs::exists(txt)) shot.rows = Lines(ReadAll(txt));
    return shot;
}

std::optional<std::pair<int, int>> PngSize(const fs::path& file) {
    std::string b = ReadAll(file);
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes cover the signature (8), the chunk length (4), the type (4), and width and
    // height (4 each), which keeps the reads at 16 and 20 in range. The explicit length 8 leaves
    // out the literal's closing NUL.
    if (b.size() < 24 || b.compare(0, 8, signature, 8) != 0 || b.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto be32 = [&](std::size_t at) {
        int v = 0;
        // Most significant byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | std::uint8_t(b[at + i]);
        return v;
    };
    return std::pair{be32(16), be32(20)};
}

// Other punctuation all becomes "x", so "a.b" and "a:b" both give "axb"; GoogleTest needs distinct
// names within one suite, so such cases cannot stand side by side.
std::string CaseName(const std::vector<std::string>& words) {
    std::string name;
    for (const std::string& w : words) {
        if (!name.empty()) name += '_';
        for (char c : w) {
            if (std::isalnum(std::uint8_t(c)))
                name += c;
            else if (c == '-')
                name += "minus_";
            else if (c == '/')
                name += "slash_";
            else if (c == '?')
                name += "query";
            else
                name += 'x';
        }
    }
    // GoogleTest accepts no empty parameter name, hence a word for the empty command line.
    return name.empty() ? "none" : name;
}

// A final line end adds no empty line, but empty lines in between are kept: "a\r\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

namespace {

// Calls `sgr` with the parameters of each SGR sequence and `text` with the bytes between.
template <class OnSgr, class OnText>
void WalkAnsi(std::string_view s, OnSgr sgr, OnText text) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            // Searches for the sequence's final byte, '@' to '~'. For ESC [1;31m the callback gets
            // "1;31"; sequences with another final byte, such as ESC [2J, are dropped silently.
            std::size_t j = i + 2;
            while (j < s.size() && !(s[j] >= '@' && s[j] <= '~')) ++j;
            if (j < s.size() && s[j] == 'm') sgr(s.substr(i + 2, j - i - 2));
            // An unfinished sequence leaves j at the end of the text, so i passes it and the loop
            // stops. An ESC without "[" is handed on as ordinary text.
            i = j + 1;
        } else {
            text(s[i]);
            ++i;
        }
    }
}

}  // namespace

std::string StripAnsi(std::string_view text) {
    std::string plain;
    WalkAnsi(
        text, [](std::string_view) {}, [&](char c) { plain += c; });
    return plain;
}

std::vector<int> Foregrounds(std::string_view line) {
    std::vector<int> colours;
    // 39 is the SGR code for the default foreground and stands for "no colour set". ESC [1;31m,
    // "ab", ESC [0m, "c" gives 31, 31, 39: bold leaves the colour alone and 0 resets it.
    int fg = 39;
    WalkAnsi(
        line,
        [&](std::string_view params) {
            std::istringstream in{std::string(params)};
            std::string p;
            // An SGR sequence without parameters means reset, but the loop below would see no
            // field in it.
            if (params.empty()) fg = 39;
            while (std::getline(in, p, ';')) {
                int v = p.empty() ? 0 : std::atoi(p.c_str());
                if (v == 0 || v == 39)
                    fg = 39;
                else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97))
                    fg = v;
            }
        },
        [&](char c) {
            // One entry per character: continuation bytes of UTF-8 add none.
            if ((std::uint8_t(c) & 0xC0) != 0x80) colours.push_back(fg);
        });
    return colours;
}

std::optional<std::vector<std::int16_t>> WavSamples(const fs::path& file) {
    std::string b = ReadAll(file);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(b[at + i]);
        return v;
    };
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::uint32_t size = le32(at + 4);
        if (b.compare(at, 4, "data") == 0) {
            // A declared size beyond the end of the file is cut to the bytes present, and an odd
            // last byte is dropped: size 10 with 7 bytes left gives 3 samples.
            std::size_t n = std::min<std::size_t>(size, b.size() - at - 8) / 2;
            std::vector<std::int16_t> samples(n);
            // Copies the bytes in the host's order, which matches WAV data on a little-endian
            // machine. The format chunk is not consulted, so channels stay interleaved.
            std::memcpy(samples.data(), b.data() + at + 8, n * 2);
            return samples;
        }
        // Skips the 8-byte chunk header, the content and the pad byte after odd sizes: a 16-byte
        // chunk at 12 leads to 36, a 5-byte one takes up 14 bytes.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace e2e
