// The magazine compiled for the browser and run under node with the headless frontend gives
// what the native program gives: the same terminal text, exit code and recording, byte for
// byte.
#include <gtest/gtest.h>
#include <png.h>

#include "support/e2e.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    bool data_file = true;
    bool audio = false;
};

// The RGBA pixels of a PNG file, through libpng; empty when it cannot be read.
std::vector<std::uint8_t> PngPixels(const e2e::fs::path& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

std::string MenuAndQuit(const std::vector<std::string>& args = {}) {
    return e2e::ToMenu(args) + std::string(e2e::quit_script);
}

const Case cases[] = {
    {"menu_and_quit_with_music", {}, MenuAndQuit(), true, true},
    {"setup_aborted_then_quit", {"-S"}, MenuAndQuit({"-S"}), true, true},
    {"help_screen", {"-?"}, "", true, false},
    {"unknown_argument", {"-x"}, "", true, false},
    {"missing_data_file", {}, "", false, false},
};

class NodeMatchesNative : public testing::TestWithParam<Case> {};

TEST_P(NodeMatchesNative, SameTextExitCodeAndAudio) {
    const Case& c = GetParam();
    e2e::Sandbox sandbox;
    e2e::RunSpec spec{
        .args = c.args, .script = c.script, .data_file = c.data_file, .audio = c.audio};
    e2e::Outcome native = sandbox.Run(spec);
    spec.program = {ORLEK_NODE, "--no-experimental-fetch", ORLEK_WEB_NODE_JS};
    e2e::Outcome node = sandbox.Run(spec);
    EXPECT_EQ(node.exit_code, native.exit_code) << node.err;
    EXPECT_EQ(node.out, native.out);
    EXPECT_EQ(node.err, native.err);
    EXPECT_EQ(node.leftovers, native.leftovers);
    if (c.audio) {
        std::string wav = e2e::ReadAll(native.audio);
        EXPECT_GT(wav.size(), 44u);
        EXPECT_TRUE(e2e::ReadAll(node.audio) == wav) << "the recordings differ";
    }
}

// The browser build has its own PNG writer (no libpng there): its shots hold the same pixels,
// text rows and screen bytes as the native ones.
TEST(NodeShots, SameAsNative) {
    e2e::Sandbox sandbox;
    e2e::RunSpec spec{.script = e2e::ToMenu() + "shot menu\n" + std::string(e2e::quit_script)};
    e2e::Outcome native = sandbox.Run(spec);
    spec.program = {ORLEK_NODE, "--no-experimental-fetch", ORLEK_WEB_NODE_JS};
    e2e::Outcome node = sandbox.Run(spec);
    ASSERT_EQ(node.exit_code, 0) << node.err;
    for (const char* file : {"menu.txt", "menu.screen"}) {
        std::string bytes = e2e::ReadAll(native.shots / file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_TRUE(e2e::ReadAll(node.shots / file) == bytes) << file << " differs";
    }
    int nw = 0, nh = 0, w = 0, h = 0;
    std::vector<std::uint8_t> want = PngPixels(native.shots / "menu.png", nw, nh);
    std::vector<std::uint8_t> got = PngPixels(node.shots / "menu.png", w, h);
    ASSERT_FALSE(got.empty()) << "libpng cannot read the browser build's PNG";
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(720, 400));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(nw, nh));
    EXPECT_TRUE(got == want) << "the pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Runs, NodeMatchesNative, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
