// orlek-view's loaders of binary art and its drawing to a PNG, against Debian's ansilove
// turning the same file into a PNG (its whole run, as a user starts it). Each benchmark runs
// both in every iteration, so `ratio` below 1 means ours is faster. The files are bs-alove in
// each format (from the shared test data, when present) and large files made here: a BIN and
// a compressed XBIN of 65,535 rows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer/binary_art.h"
#include "viewer/draw.h"
#include "viewer/fonts.h"
#include "viewer/kind.h"
#include "viewer/output.h"
#include "viewer/sauce.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

const fs::path testdata = fs::path(ORLEK_SOURCE_DIR) / ".." / "shared" / "testdata" / "ansi";

// A folder of the run's files, removed when the run ends.
fs::path WorkDir() {
    static const struct Dir {
        fs::path path;
        Dir() {
            char d[] = "/tmp/orlek-art-bench-XXXXXX";
            if (mkdtemp(d)) path = d;
        }
        ~Dir() {
            std::error_code ec;
            if (!path.empty()) fs::remove_all(path, ec);
        }
    } dir;
    return dir.path;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A large BIN, 160 wide, of every character and attribute: 100,000 rows would be 32 MB, more
// than a file may be; 50,000 rows is 16 MB.
fs::path BigBin() {
    fs::path p = WorkDir() / "big.bin";
    if (!fs::exists(p)) {
        std::vector<std::uint8_t> b(std::size_t(160) * 50000 * 2);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 7 + i / 320);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    return p;
}

// A compressed XBIN of 80 x 65,535 cells (the most rows its header holds) with its palette
// and font, in runs of every kind.
fs::path BigXbin() {
    fs::path p = WorkDir() / "big.xb";
    if (!fs::exists(p)) {
        constexpr int rows = 65535;
        std::vector<std::uint8_t> b = {'X', 'B',         'I',       'N', 0x1A, 80,
                                       0,   rows & 0xFF, rows >> 8, 16,  0x07};
        for (int i = 0; i < 48; ++i) b.push_back(std::uint8_t(i));
        for (int i = 0; i < 4096; ++i) b.push_back(std::uint8_t(i * 13));
        const std::size_t cells = std::size_t(80) * rows;
        for (std::size_t done = 0; done < cells; done += 16) {
            switch (done / 16 % 4) {
                case 0:
                    b.push_back(0x0F);
                    for (int i = 0; i < 16; ++i)
                        b.insert(b.end(), {std::uint8_t(0xB0 + i % 3), 0x1E});
                    break;
                case 1:
                    b.insert(b.end(), {0x4F, 0xDB});
                    for (int i = 0; i < 16; ++i) b.push_back(std::uint8_t(i * 17));
                    break;
                case 2:
                    b.insert(b.end(), {0x8F, 0x4C});
                    for (int i = 0; i < 16; ++i) b.push_back(std::uint8_t('a' + i));
                    break;
                default:
                    b.insert(b.end(), {0xCF, ' ', 0x07});
            }
        }
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    return p;
}

bool Load(const fs::path& path, viewer::Canvas& canvas) {
    std::vector<std::uint8_t> bytes = ReadAll(path);
    std::optional<viewer::Sauce> sauce = viewer::ReadSauce(bytes);
    viewer::Kind kind = viewer::DetectKind(path.string(), sauce, bytes);
    viewer::LoadContext context;
    context.sauce = sauce ? &*sauce : nullptr;
    std::string why;
    return viewer::LoadBinaryArt(
        kind, viewer::Bytes(bytes.data(), sauce ? sauce->content_bytes : bytes.size()), context,
        canvas, why);
}

// orlek-view's own PNG writer with its default font, at ansilove's 8 dots a letter.
bool WritePng(const viewer::Canvas& canvas, const fs::path& out) {
    static const viewer::ArtFont vga = viewer::FontNamed("IBM VGA").font;
    std::string why;
    return viewer::WriteCanvasPng(out.string(), canvas, viewer::DrawSettings{&vga, 8, 1, false},
                                  why);
}

bool HaveAnsilove() {
    return std::system("command -v ansilove >/dev/null 2>&1") == 0;
}

void Ansilove(const fs::path& file, const fs::path& out) {
    std::string cmd =
        "ansilove -q -o '" + out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "ansilove failed on %s\n", file.c_str());
}

fs::path FileOf(const std::string& name) {
    if (name == "big.bin") return BigBin();
    if (name == "big.xb") return BigXbin();
    return testdata / name;
}

void BM_Load(benchmark::State& state, const std::string& name) {
    fs::path file = FileOf(name);
    if (!fs::exists(file)) return state.SkipWithError("no test data");
    for (auto _ : state) {
        viewer::Canvas canvas;
        if (!Load(file, canvas)) return state.SkipWithError("does not load");
        benchmark::DoNotOptimize(canvas.cells.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file)));
}

// Drawing alone, band by band as the PNG writer does.
void BM_Draw(benchmark::State& state, const std::string& name) {
    fs::path file = FileOf(name);
    viewer::Canvas canvas;
    if (!fs::exists(file) || !Load(file, canvas)) return state.SkipWithError("no test data");
    viewer::Look look = viewer::LookOf(canvas, viewer::DrawSettings{nullptr, 8, 1, false});
    std::int64_t pixels = 0;
    for (auto _ : state) {
        for (int top = 0; top < canvas.Rows(); top += 64) {
            viewer::Pixels p =
                viewer::DrawRows(canvas, look, top, std::min(64, canvas.Rows() - top));
            benchmark::DoNotOptimize(p.data.data());
            pixels += std::int64_t(p.width) * p.height;
        }
    }
    state.counters["pixels_per_second"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
}

void BM_ToPng(benchmark::State& state, const std::string& name) {
    fs::path file = FileOf(name);
    if (!fs::exists(file)) return state.SkipWithError("no test data");
    const bool peer = HaveAnsilove();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        viewer::Canvas canvas;
        if (!Load(file, canvas) || !WritePng(canvas, WorkDir() / "ours.png"))
            return state.SkipWithError("does not load");
        ours += Seconds(t);
        if (peer) {
            t = Clock::now();
            Ansilove(file, WorkDir() / "theirs.png");
            theirs += Seconds(t);
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    if (peer) {
        state.counters["ansilove_ms"] = theirs / n * 1e3;
        state.counters["ratio"] = ours / theirs;
        state.counters["png_bytes_ours"] = double(fs::file_size(WorkDir() / "ours.png"));
        state.counters["png_bytes_ansilove"] = double(fs::file_size(WorkDir() / "theirs.png"));
    }
}

// orlek-view itself turning the file into a PNG, as a child process: its time and its peak
// memory (the goal: a 16 MB file in at most 200 MB).
void BM_ViewerPeakMemory(benchmark::State& state, const std::string& name) {
    fs::path file = FileOf(name);
    if (!fs::exists(file)) return state.SkipWithError("no test data");
    const std::string viewer = std::string(ORLEK_BINARY_DIR) + "/orlek-view";
    const std::string out = (WorkDir() / "viewer.png").string();
    long peak_kb = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execl(viewer.c_str(), viewer.c_str(), "--png", out.c_str(), file.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return state.SkipWithError("orlek-view failed");
        peak_kb = std::max(peak_kb, usage.ru_maxrss);
    }
    state.counters["peak_mb"] = double(peak_kb) / 1024;
    state.counters["file_mb"] = double(fs::file_size(file)) / (1 << 20);
}

const char* const files[] = {"bs-alove.bin", "bs-alove.xb", "bs-alove.adf",
                             "bs-alove.tnd", "big.bin",     "big.xb"};

[[maybe_unused]] const int registered = [] {
    for (const char* f : files) {
        benchmark::RegisterBenchmark(("ArtLoad/" + std::string(f)).c_str(), BM_Load, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ArtDraw/" + std::string(f)).c_str(), BM_Draw, f)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ArtToPng/" + std::string(f)).c_str(), BM_ToPng, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("ViewerPeakMemory/big.bin", BM_ViewerPeakMemory, "big.bin")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    return 0;
}();

}  // namespace
