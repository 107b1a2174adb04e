// Where the magazine finds its data file and which folder it then works in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frontend/data_home.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs FindDataHome against a fresh temporary tree with folders for the current directory, the
// installed place, the place beside the executable, and the home. A case puts the data file in one
// of the first three, or in none, and names the work folder it expects. The test moves the process
// into the tree for the call, moves it back, and then checks both folders of the answer.
struct PlaceCase {
    const char* name;
    const char* data_in;  // "cwd", "installed", "beside", "nowhere"
    const char* file_name;
    const char* xdg;   // XDG_DATA_HOME, "" for unset
    const char* want;  // "stay", or the work folder below the root ("-" for none found)
};

class DataHomeTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(DataHomeTest, CurrentDirectoryThenInstalledThenBesideTheExecutable) {
    const PlaceCase& c = GetParam();
    testing_support::TempDir root(testing_support::TempDir::stay);
    for (const char* d : {"cwd", "installed", "beside", "home"})
        fs::create_directories(root.path() / d);
    std::string where = c.data_in;
    // The file is written in the case's own spelling, while the search below asks for
    // "orlek#2.dat" every time, so "ORLEK#2.DAT" and "Orlek#2.Dat" must match whatever their case.
    if (where != "nowhere") std::ofstream(root.path() / where / c.file_name) << "data";
    // A folder of the data file's name is no data file.
    if (where == "nowhere") fs::create_directories(root.path() / "installed" / "orlek#2.dat");
    // The current directory belongs to the whole process, so it is put back right after the call,
    // before any check can return early and before the temporary tree goes out of scope.
    fs::path old = fs::current_path();
    fs::current_path(root.path() / "cwd");
    frontend::DataPlaces places;
    places.installed = (root.path() / "installed").string();
    places.beside = (root.path() / "beside").string();
    places.home = (root.path() / "home").string();
    std::string xdg = c.xdg;
    // An absolute value is moved below the root, so "/xdg" becomes the root followed by "/xdg". An
    // empty or relative one goes in unchanged, as "rel/xdg" must arrive relative to be ignored.
    places.xdg_data_home = xdg.empty() || xdg[0] != '/' ? xdg : (root.path().string() + xdg);
    std::optional<frontend::DataHome> home = frontend::FindDataHome("orlek#2.dat", places);
    fs::current_path(old);

    std::string want = c.want;
    // Data in the current directory and data found nowhere give the same empty result. The message
    // dereferences home only when the check fails, which is when it holds a value.
    if (want == "stay" || want == "-") {
        EXPECT_FALSE(home.has_value()) << home->work_folder;
        return;
    }
    ASSERT_TRUE(home.has_value());
    EXPECT_EQ(home->data_folder, (root.path() / where).string());
    // The wanted folder starts with a slash, so it is appended as text; joining it with the path
    // operator would drop the root.
    EXPECT_EQ(home->work_folder, root.path().string() + want);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataHomeTest,
    testing::Values(PlaceCase{"current_directory_first", "cwd", "orlek#2.dat", "", "stay"},
                    PlaceCase{"current_directory_in_any_case", "cwd", "ORLEK#2.DAT", "", "stay"},
                    PlaceCase{"installed_works_under_xdg_data_home", "installed", "orlek#2.dat",
                              "/xdg", "/xdg/orlek2"},
                    PlaceCase{"installed_without_xdg_works_under_home", "installed", "orlek#2.dat",
                              "", "/home/.local/share/orlek2"},
                    PlaceCase{"relative_xdg_data_home_is_ignored", "installed", "orlek#2.dat",
                              "rel/xdg", "/home/.local/share/orlek2"},
                    PlaceCase{"beside_the_executable_works_there", "beside", "Orlek#2.Dat", "/xdg",
                              "/beside"},
                    PlaceCase{"nowhere_leaves_the_complaint_to_the_program", "nowhere",
                              "orlek#2.dat", "", "-"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
