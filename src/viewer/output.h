// Files orlek-view writes. Each is written beside its final name and moved there only when
// complete, so that a failure leaves nothing half-written behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/picture.h"

namespace viewer {

class PendingOutput {
public:
    // Checks at once that the name can be written: false with the reason otherwise.
    bool Reserve(const std::string& path, std::string& why);
    const std::string& WorkPath() const { return work_; }
    const std::string& Path() const { return path_; }
    // Moves the finished file into place.
    bool Commit(std::string& why);
    ~PendingOutput();

private:
    std::string path_, work_;
    bool reserved_ = false;
};

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The text of every row in UTF-8 (the ROM font's code page 866 above 127, or code page 437),
// trailing blanks dropped, a line feed after each row.
std::string PictureText(const Picture& picture, bool rom_font);
// Renders every row as the VGA shows it (blink in its visible phase) into one PNG.
bool WritePicturePng(const std::string& path, const Picture& picture);

}  // namespace viewer
