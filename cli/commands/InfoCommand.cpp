// info IMAGE: size, title and checksums.

#include "cli/CartridgeHeader.h"
#include "cli/Command.h"
#include "cli/CommandFiles.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace {

// `digits` is the least width after the 0x, padded with zeros: Hex(31, 4) gives 0x001F, and 0
// digits means no padding. The longest text for a 32-bit value, ten characters and the terminator,
// fits the buffer.
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Verdict(unsigned stored, unsigned computed, int digits)
{
    return stored == computed ? "holds (" + Hex(stored, digits) + ")"
                              : "does not hold (stored " + Hex(stored, digits) + ", computed " + Hex(computed, digits) + ")";
}

void Info(const std::string& image)
{
    RefuseOutputOverInputs(std::string(StandardOutput), {image});
    const TBytes bytes = ReadInput(image);

    // An image of 32768 bytes reads "32768 bytes (0x8000)".
    std::string text = "Size:             " + std::to_string(bytes.size()) + " bytes ("
        + Hex(static_cast<unsigned>(bytes.size()), 0) + ")\n";
    const auto header = ReadCartridgeHeader(bytes);
    // An image too short for a header is not a failure: its size is printed and the command ends
    // normally.
    if (!header) {
        Print(text + "Header:           none (the image ends before " + Hex(HeaderEnd, 3) + ")\n");
        return;
    }
    text += "Title:            " + header->Title + "\n";
    // The header checksum is one byte, hence two digits; the global one is two bytes, hence four.
    text += "Header checksum:  " + Verdict(header->StoredHeaderChecksum, header->HeaderChecksum, 2) + "\n";
    text += "Global checksum:  " + Verdict(header->StoredGlobalChecksum, header->GlobalChecksum, 4) + "\n";
    Print(text);
}

} // namespace

void AddInfoCommand(CLI::App& app)
{
    // The string lives on in the callback, since the parser writes to it after this function
    // returns.
    auto image = std::make_shared<std::string>();
    auto* command = app.add_subcommand("info", "Size, title and checksums of an image");
    command->add_option("IMAGE", *image, "ROM image (.gb)")->required()->type_name("");
    command->callback([image] { Info(*image); });
}
