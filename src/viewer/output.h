// Files orlek-view writes. Each is written beside its final name and moved there only when
// complete, so that a failure leaves nothing half-written behind; a crash (see
// frontend/exit_signals.h) removes the parts still being written before the program dies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewer/draw.h"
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

// Each is false with the reason (the system's own words for a failed write) on failure.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why);
bool WriteBytes(const std::string& path, const std::string& bytes, std::string& why);
// The cells as (character, attribute) pairs, the canvas's width a row.
std::vector<std::uint8_t> CanvasBin(const Canvas& canvas);
// The text of every row in UTF-8, the letters above 127 those of the code page (437 for the
// magazine's own fonts but the ROM font's 866), trailing blanks dropped, a line feed after
// each row.
std::string CanvasText(const Canvas& canvas, int code_page);
// Draws the canvas into one PNG: a palette PNG (4 bits a pixel for up to 16 colours) where the
// picture has at most 256 colours, else RGB.
// `at_row` hears of each band of rows before it is drawn; false stops the picture there, and
// the call fails.
bool WriteCanvasPng(const std::string& path, const Canvas& canvas, const DrawSettings& settings,
                    std::string& why, const std::function<bool(int row)>& at_row = nullptr);

}  // namespace viewer
