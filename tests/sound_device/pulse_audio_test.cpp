// The PulseAudio stream opens only where a server answers: with none, or with one that never
// answers, it gives nothing (and the frontends go on to SDL's device or to silence) instead of
// hanging the start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "frontend/audio_device.h"
#include "support/temp_dir.h"

namespace {

// A socket that takes connections and never says a word.
class SilentServer {
public:
    explicit SilentServer(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 4) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
    }
    ~SilentServer() {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_ = -1;
};

struct ServerCase {
    const char* name;
    bool listening;
};

class PulseAudioOpen : public testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override {
        const char* old = std::getenv("PULSE_SERVER");
        if (old) saved_ = old;
        had_ = old != nullptr;
    }
    void TearDown() override {
        if (had_)
            setenv("PULSE_SERVER", saved_.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST_P(PulseAudioOpen, GivesNoDeviceWithoutAServerThatAnswers) {
    testing_support::TempDir dir(testing_support::TempDir::stay);
    std::string socket = (dir.path() / "native").string();
    std::unique_ptr<SilentServer> server;
    if (GetParam().listening) server = std::make_unique<SilentServer>(socket);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    EXPECT_EQ(frontend::OpenPulseAudio(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, PulseAudioOpen,
                         testing::Values(ServerCase{"no_server", false},
                                         ServerCase{"a_server_that_never_answers", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
