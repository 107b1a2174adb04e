// libFuzzer harness for the key-script parser (ORLEK_SCRIPT): any text. A script it accepts
// has its events in time order, within the time the script says it takes, and shot names
// that stay inside the shot folder; a refusal says why in one line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<frontend::Script> script = frontend::ParseScript(text, error);
    if (!script) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (script->end_us < 0 || script->end_us > frontend::max_script_us) std::abort();
    std::int64_t last = 0;
    for (const frontend::ScriptEvent& e : script->events) {
        if (e.at_us < last || e.at_us > script->end_us) std::abort();
        last = e.at_us;
        if (e.kind != frontend::ScriptEvent::shot) continue;
        const std::string& name = e.shot_name;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
