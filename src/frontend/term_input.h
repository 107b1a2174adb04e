// Turns the bytes a terminal sends for keys into key events: plain characters and control
// codes, CSI and SS3 cursor and function keys, `~` codes, and the kitty keyboard protocol's
// CSI u with its press, repeat and release events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontend::term {

enum class KeyKind { press, repeat, release };

struct TermEvent {
    enum class Type {
        key,
        interrupt,          // Ctrl+C
        quit,               // Ctrl+\ (as Ctrl+C, but SIGQUIT's)
        suspend,            // Ctrl+Z, when the terminal sends it as a key
        releases_reported,  // the terminal answered that it reports key releases
    };
    Type type = Type::key;
    std::string_view code;  // the key's KeyboardEvent.code name
    bool shift = false;
    KeyKind kind = KeyKind::press;
    bool operator==(const TermEvent&) const = default;
};

class KeyParser {
public:
    void Feed(std::string_view bytes, std::vector<TermEvent>& out);
    // An Esc is waiting for what may follow it as a sequence.
    bool Pending() const { return !pending_.empty(); }
    // Nothing followed in time: what is pending is taken as typed (a lone Esc is the Esc key).
    void Flush(std::vector<TermEvent>& out);

private:
    // Decodes pending_ from its start; false when it needs more bytes.
    bool TakeOne(std::vector<TermEvent>& out);
    std::string pending_;
};

}  // namespace frontend::term
