// The magazine compiled for the browser and run under node with the headless frontend gives
// what the native program gives: the same terminal text, exit code and recording, byte for
// byte.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    bool data_file = true;
    bool audio = false;
};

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

INSTANTIATE_TEST_SUITE_P(Runs, NodeMatchesNative, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
